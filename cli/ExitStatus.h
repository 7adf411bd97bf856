// The exit statuses of `vornex`, one table for every subcommand (also printed by --help and
// listed in the README).
#pragma once

namespace vx::cli {

constexpr int kExitOk = 0;           // done; for run: the engine completed the analysis
constexpr int kExitInternal = 1;     // an unexpected internal error
constexpr int kExitUsage = 2;        // wrong command line, or an input file missing or unreadable
constexpr int kExitNoEngine = 3;     // the engine library cannot be loaded
// 4 to 8: run: the soil profile ends above a depth where the engine needs a soil value
constexpr int kExitRefused = 9;      // run: the project was refused by the checks before the run; nothing ran
constexpr int kExitNoResults = 10;   // plot, export, results: no usable results (run the analysis first)
constexpr int kExitWriteFailed = 11; // a file cannot be written, or an output name is refused
constexpr int kExitBadInput = 20;    // run: the engine refused the project data or could not write its files

inline const char* ExitStatusTable() {
  return "Exit status (every command):\n"
         "   0  done; for run: the analysis completed\n"
         "   1  an unexpected internal error\n"
         "   2  wrong command line, or an input file is missing or cannot be read\n"
         "   3  the engine library cannot be loaded\n"
         " 4-8  run: the soil profile ends above a depth where a soil value is needed\n"
         "   9  run: the project was refused by the checks before the run; nothing ran\n"
         "  10  plot, export, results: the project has no usable results\n"
         "  11  an output file cannot be written, or its name is refused\n"
         "  20  run: the engine refused the project data or could not write its files\n"
         "With several projects, run exits with the largest status of them.\n";
}

}  // namespace vx::cli
