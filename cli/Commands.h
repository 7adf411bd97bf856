// Subcommands of the `vornex` front end. Each subcommand lives in its own file and registers
// itself with a static CommandRegistration, so adding one needs no edit elsewhere.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vx::cli {

struct Command {
  std::string name;     // "run", "convert", ...
  std::string usage;    // one line: "run PROJECT.vx4d"
  std::string summary;  // one sentence for --help
  // Receives the arguments after the subcommand name; returns the process exit status.
  std::function<int(const std::vector<std::string>& args)> main;
};

std::vector<Command>& Commands();  // defined in main.cpp, sorted by name when listed

struct CommandRegistration {
  explicit CommandRegistration(Command c) { Commands().push_back(std::move(c)); }
};

}  // namespace vx::cli
