// `vornex run PROJECT.vx4d [MORE.vx4d ...] [-j N] [--format plain|csv|json] [--verbose]`: checks
// each project as the program's Run does (and against the limits of its dialogs and tables),
// runs the engine through the program's run sequence, with the names file in a private
// temporary folder and the results renamed into place when the run ends, and prints the
// load-settlement results.
//
// Several projects run side by side in child processes (the engine's state is per process), at
// most N at a time (default: the number of processors); each gets one summary line, and the exit
// status is the largest of theirs.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/RunSequence.h"
#include "app/SettingsStore.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/PlotSummary.h"
#include "cli/ProjectCheck.h"
#include "cli/ResultTables.h"

// The process environment, passed to posix_spawn so each child sees the same variables.
extern char** environ;

namespace fs = std::filesystem;

namespace vx::cli {
namespace {

// RunMany adds this to each child's arguments. It makes RunCommand run one project and, in plain
// format, print only a summary line.
constexpr const char* kChildOption = "--batch-item";  // internal: one project of several

struct RunOptions {
  std::vector<std::string> projects;
  int jobs = 0;  // 0: number of processors
  TResultFormat format = TResultFormat::Plain;
  bool verbose = false;
  bool child = false;
};

// The folder of the running executable, where the engine library is looked for, is read from
// /proc/self/exe; when that fails, the current directory is used.
fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path();
  return self.parent_path();
}

// Used to compare the project extension without regard to case, so ".VX4D" passes.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

const char* const kUsageLine =
    "Usage: vornex run PROJECT.vx4d [MORE.vx4d ...] [-j N] [--format plain|csv|json] [--verbose]\n";

// Writes the full help to the given stream and returns status, so it serves both --help (0) and
// usage errors.
int Usage(std::ostream& out, int status) {
  out << kUsageLine
      << "Checks each project, runs the analysis engine on it and prints the load-settlement results.\n"
         "The report (.vx4o), the plot data file (.vx4p) and the run notes (.vx4r) are written beside the\n"
         "project file; they replace the previous ones only when the run ends.\n\n"
         "  -j N             run at most N projects at a time (default: the number of processors)\n"
         "  --format FORMAT  plain (default): tables in kips and inches or kN and mm;\n"
         "                   csv or json: the tables for other programs on standard output\n"
         "  --verbose        also show the engine's own console lines\n\n"
         "Before the run the project is read with the program's project reader and checked as the\n"
         "program's Run command checks it (tip movements against user curves), and against the limits\n"
         "of the program's dialogs and table columns; a refused project is not run (status 9).\n\n"
      << ExitStatusTable();
  return status;
}

// Any other word leaves f unchanged and returns false.
bool ParseFormat(const std::string& v, TResultFormat& f) {
  if (v == "plain") f = TResultFormat::Plain;
  else if (v == "csv") f = TResultFormat::Csv;
  else if (v == "json") f = TResultFormat::Json;
  else return false;
  return true;
}

// Returns -1 when the options are fine, else the exit status after the message.
int ParseOptions(const std::vector<std::string>& args, RunOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the value from "NAME=VALUE" or else from the next argument, moving i past it; it
    // returns false only when no argument follows.
    auto value = [&](const char* name, std::string& out) {
      const std::string eq = std::string(name) + "=";
      if (a.rfind(eq, 0) == 0) {
        out = a.substr(eq.size());
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    // Help gives 0, which RunCommand returns as the exit status without running anything.
    if (a == "--help" || a == "-h") {
      Usage(std::cout, 0);
      return 0;
    }
    if (a == "--verbose" || a == "-v") {
      o.verbose = true;
    } else if (a == kChildOption) {
      o.child = true;
    } else if (a == "-j" || a.rfind("-j", 0) == 0 || a == "--jobs" || a.rfind("--jobs=", 0) == 0) {
      std::string v;
      if (a.rfind("--jobs", 0) == 0) {
        // The comma expression writes the message and then returns kExitUsage.
        if (!value("--jobs", v)) return std::cerr << "vornex run: -j needs a number\n", kExitUsage;
      } else if (a.size() > 2) {
        v = a.substr(2);
      } else if (!value("-j", v)) {
        return std::cerr << "vornex run: -j needs a number\n", kExitUsage;
      }
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // The whole text must be a number from 1 to 1024. In "4x", strtol stops at 'x', so end
      // points to a non-null character and the value is refused.
      if (v.empty() || *end != '\0' || n < 1 || n > 1024) {
        std::cerr << "vornex run: -j takes a number of processes from 1 to 1024, not \"" << v << "\"\n";
        return kExitUsage;
      }
      o.jobs = static_cast<int>(n);
    } else if (a == "--format" || a.rfind("--format=", 0) == 0) {
      std::string v;
      if (!value("--format", v) || !ParseFormat(v, o.format)) {
        std::cerr << "vornex run: --format takes plain, csv or json\n";
        return kExitUsage;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      // Any other word starting with a dash is refused and followed by the full help; a lone "-"
      // is a project path.
      std::cerr << "vornex run: unknown option " << a << "\n";
      return Usage(std::cerr, kExitUsage);
    } else {
      o.projects.push_back(a);
    }
  }
  if (o.projects.empty()) {
    std::cerr << "vornex run: expected a project file\n";
    return Usage(std::cerr, kExitUsage);
  }
  return -1;
}

// The depth of the report's last soil-profile warning ("THE VALUE OF X = 0.10E+04IS BEYOND ...").
std::string WarningDepth(const std::string& reportPath) {
  std::ifstream in(reportPath, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // rfind searches from the end, so the last warning in the report is used.
  const size_t at = text.rfind("THE VALUE OF X =");
  if (at == std::string::npos) return {};
  // 16 skips the marker text. The next 9 characters hold a number such as " 0.10E+04", and the
  // limit stops before the "IS" that follows it.
  const std::string rest = text.substr(at + 16, 9);
  char* end = nullptr;
  // strtod skips the leading space and reads 0.10E+04 as 1000, which the stream prints as "1000".
  // Text with no number gives an empty depth.
  const double v = std::strtod(rest.c_str(), &end);
  if (end == rest.c_str()) return {};
  std::ostringstream s;
  s << v;
  return s.str();
}

// What a status of 4 to 8 means, in words, with what to do.
std::string ProfileMessage(int status, const std::string& depth, int units) {
  // Status 5, and any status outside 4 to 8, keeps the defaults: soil strength at the pile tip.
  // Only status 6 names a place along the pile.
  const char* needed = "the soil strength";
  const char* where = "at the pile tip";
  switch (status) {
    case 4: needed = "the unit weight"; break;
    case 5: needed = "the soil strength"; break;
    case 6: needed = "the soil strength for a t-z curve"; where = "along the pile"; break;
    case 7: needed = "the maximum load transfer"; break;
    case 8: needed = "the sand's strength"; break;
    default: break;
  }
  // Unit code 1 means inches and any other code means metres. For example, status 4 with depth
  // "1000" in English units reads "The soil profile ends above depth 1000 in, where the engine
  // needs the unit weight at the pile tip (status 4)."
  const std::string unit = units == 1 ? " in" : " m";
  std::string m = "The soil profile ends above ";
  m += depth.empty() ? std::string("a depth") : "depth " + depth + unit;
  m += std::string(", where the engine needs ") + needed + " " + where + " (status " + std::to_string(status) +
       "). Extend the soil layers (and their property values) to at least the depth of the pile tip, then run again.";
  return m;
}

// The engine's console, shown whole with --verbose; otherwise only its error and note lines.
void ShowEngineConsole(const std::string& console, bool verbose, const std::string& prefix) {
  std::istringstream lines(console);
  for (std::string line; std::getline(lines, line);) {
    if (verbose) {
      std::cerr << line << '\n';
      continue;
    }
    // Leading spaces are trimmed before the prefix test, and matching lines print trimmed with the
    // prefix; blank lines are dropped. Everything goes to standard error, which leaves standard
    // output for the tables.
    const size_t s = line.find_first_not_of(' ');
    if (s == std::string::npos) continue;
    const std::string t = line.substr(s);
    if (t.rfind("ERROR:", 0) == 0 || t.rfind("NOTE:", 0) == 0 || t.rfind("FILE ERRORS", 0) == 0)
      std::cerr << prefix << t << '\n';
  }
}

// summaryLine is the line a child prints for the batch; haveResults copies summary.ok.
struct OneRun {
  int status = 0;
  std::string summaryLine;  // for the batch
  TProjectResults results;
  bool haveResults = false;
};

// Runs one project in this process. Messages go to standard error; the caller prints results.
OneRun RunProject(const std::string& arg, const RunOptions& o, bool printMessages) {
  OneRun out;
  const std::string who = "vornex run: ";
  // Sets the status, keeps only the first line of the message for the summary, and returns a copy
  // of out, so each refusal below is a single return.
  auto fail = [&](int status, const std::string& message) {
    if (printMessages) std::cerr << who << message << '\n';
    out.status = status;
    std::string first = message.substr(0, message.find('\n'));
    out.summaryLine = arg + ": " + first;
    return out;
  };
  std::error_code ec;
  const fs::path project = fs::absolute(fs::path(arg), ec).lexically_normal();
  // The checks run in order: path, file type, extension, engine library, project check. The first
  // failure ends the run with its status; when ec is set, the message shows the argument as given.
  if (ec || !fs::exists(project, ec)) return fail(kExitUsage, "project file not found: " + (ec ? arg : project.string()));
  if (!fs::is_regular_file(project, ec)) return fail(kExitUsage, "not a project file: " + project.string());
  if (Lower(project.extension().string()) != ".vx4d")
    return fail(kExitUsage, project.string() +
                                " is not a project data file of the current format (.vx4d); older .vx3d and .vxd"
                                " files can be converted with \"vornex convert\"");
  const fs::path library = ProgramFolder() / app::kEngineLibraryFile;
  if (!fs::exists(library, ec)) return fail(kExitNoEngine, "the engine library is missing: " + library.string());

  const QString projectPath = QFile::decodeName(QByteArray::fromStdString(project.string()));
  const TPreRunCheck check = CheckProjectBeforeRun(projectPath);
  // A refused project returns before the engine is called, so the results of an earlier run stay
  // as they were.
  if (!check.ok) return fail(kExitRefused, project.string() + ": refused, nothing was run:\n" + check.problem);

  app::TRunSettings settings;
  settings.projectPath = projectPath;
  settings.engineFolder = QFile::decodeName(QByteArray::fromStdString(library.parent_path().string()));
  app::QSettingsStore store;
  settings.userName = app::UserName(store);
  // The names file goes to a private temporary folder, results are renamed into place when the run
  // ends, the working directory stays unchanged, and the engine's console comes back in r.console.
  settings.namesPlace = app::TRunSettings::TNamesPlace::PrivateTemp;
  settings.atomicResults = true;
  settings.setCurrentDirectory = false;
  settings.captureEngineConsole = true;
  app::TRunHooks hooks;
  std::string loaderMessages;
  // Loader messages are collected here and printed after the run, and only when printMessages is
  // set.
  hooks.message = [&](app::TRunMessageKind, const QString& m) { loaderMessages += who + m.toStdString() + "\n"; };

  // Progress lines go to standard output only in plain format outside a child, so CSV and JSON
  // output keeps to its format and a parent receives only the summary line.
  if (printMessages && o.format == TResultFormat::Plain && !o.child) std::cout << "Running " << project.string() << '\n' << std::flush;
  const app::TRunResult r = app::RunEngine(settings, hooks);
  if (printMessages) std::cerr << loaderMessages;
  // Only Called goes on to the results; every other outcome ends here with its own status, before
  // the console or plot file is read.
  switch (r.outcome) {
    case app::TRunOutcome::Called:
      break;
    case app::TRunOutcome::NamesFileFailed:
      return fail(kExitWriteFailed, "the run's files cannot be written (" + r.detail.toStdString() + ")");
    case app::TRunOutcome::AlreadyRunning:
      return fail(kExitInternal, "a run is already in progress");
    case app::TRunOutcome::LoadFailed:
    case app::TRunOutcome::NoEntry:
      return fail(kExitNoEngine, "the engine library cannot be loaded (" + library.string() + ": " +
                                     (r.detail.isEmpty() ? std::string("not loaded") : r.detail.toStdString()) + ")");
  }
  if (printMessages) ShowEngineConsole(r.console, o.verbose, who);
  out.status = r.status;

  const std::string report = r.reportFile.toStdString();
  const std::string plot = r.plotFile.toStdString();
  std::string statusText;
  if (r.status == 0) {
    statusText = "completed";
    if (printMessages && o.format == TResultFormat::Plain && !o.child) std::cout << "Computations are completed.\n";
  } else if (r.status >= 4 && r.status <= 8) {
    const std::string m = ProfileMessage(r.status, WarningDepth(report), check.facts.units);
    statusText = m;
    if (printMessages) std::cerr << who << m << '\n';
  } else if (r.status == kExitBadInput) {
    // The engine's own message (shown above from its console) names the record.
    std::string why;
    // Keeps the text after the last line containing "ERROR:"; the +7 skips "ERROR:" and the
    // character after it. The extra hint below appears only when no such text was found and the
    // console was not shown whole.
    std::istringstream lines(r.console);
    for (std::string line; std::getline(lines, line);)
      if (line.find("ERROR:") != std::string::npos) why = line.substr(line.find("ERROR:") + 7);
    statusText = "the engine refused the project data" + (why.empty() ? std::string() : ": " + why);
    if (printMessages && !o.verbose && why.empty())
      std::cerr << who << "the engine refused the project data (status 20); see the report " << report << '\n';
  } else {
    statusText = "the engine ended with status " + std::to_string(r.status);
    if (printMessages) std::cerr << who << statusText << '\n';
  }

  out.results.projectPath = project.string();
  out.results.title = check.facts.title.toStdString();
  out.results.diameter = static_cast<double>(check.facts.OD);
  out.results.status = r.status;
  // The plot file is read whatever the status, so results are shown for any run whose summary
  // reads as complete.
  out.results.summary = ReadPlotSummary(plot);
  out.results.units = out.results.summary.units;
  out.haveResults = out.results.summary.ok;
  if (!out.haveResults && printMessages && r.status == 0)
    std::cerr << who << "no load-settlement results: " << out.results.summary.error << "\n";
  // A complete summary can still carry an error text, which is shown as a note.
  if (out.haveResults && !out.results.summary.error.empty() && printMessages)
    std::cerr << who << "note: " << out.results.summary.error << "\n";

  out.summaryLine = project.string() + ": " + statusText;
  if (out.haveResults) {
    std::string table = FormatPlain(out.results);
    // The capacity sentence is taken from the plain table. "; h" plus the line without its first
    // letter turns "Head load at ..." into "; head load at ...", so it reads on after the status
    // text.
    const size_t at = table.find("Head load at a head movement of 10 %");
    if (at != std::string::npos) {
      std::string line = table.substr(at, table.find('\n', at) - at);
      out.summaryLine += "; h" + line.substr(1);
    }
  }
  // The table and the file names are printed only for a single run in plain format; children and
  // the CSV and JSON formats print through RunCommand instead.
  if (printMessages && o.format == TResultFormat::Plain && !o.child) {
    if (out.haveResults) std::cout << '\n' << FormatPlain(out.results);
    std::cout << "\nReport:    " << report << "\nPlot data: " << plot << '\n';
  }
  return out;
}

// ---- Several projects --------------------------------------------------------------------

struct Child {
  // index is the project's place in the argument list. out and err are the read ends of the
  // child's standard output and error pipes, set to -1 once closed. status stays -1 until the
  // child is reaped.
  size_t index = 0;
  pid_t pid = -1;
  int out = -1;
  int err = -1;
  std::string stdoutText;
  std::string stderrText;
  int status = -1;
};

bool Spawn(const std::string& self, const std::vector<std::string>& args, Child& c) {
  int outPipe[2], errPipe[2];
  // O_CLOEXEC keeps these pipe ends out of every spawned program, so one child cannot hold
  // another's write end open and delay its end of file. The dup2 copies become the child's stdout
  // and stderr without that flag.
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return false;
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  std::vector<char*> argv;
  // argv[0] is the program's own path, followed by the child's arguments.
  argv.push_back(const_cast<char*>(self.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int rc = posix_spawn(&c.pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // With the parent's write ends closed, the child holds the only ones, so a read returns 0 once
  // it has closed its outputs. On failure the read ends are closed as well and c keeps no
  // descriptors.
  if (rc != 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return false;
  }
  c.out = outPipe[0];
  c.err = errPipe[0];
  return true;
}

int RunMany(const RunOptions& o) {
  const size_t n = o.projects.size();
  // hardware_concurrency may report 0, hence the floor of 1, and the limit never exceeds the
  // number of projects. For example, 3 projects on 8 processors run 3 at a time.
  int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  jobs = std::min<int>(jobs, static_cast<int>(n));
  std::error_code ec;
  // Each child runs this same executable, found through /proc/self/exe.
  const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
  // The progress line is drawn only when standard error is a terminal. "\r" and ESC [K redraw it
  // in place, and the same sequence clears it after the loop.
  const bool progress = ::isatty(STDERR_FILENO) != 0;
  const char* format = o.format == TResultFormat::Csv ? "csv" : o.format == TResultFormat::Json ? "json" : "plain";

  // done is indexed by each project's position, so output follows the argument order whatever
  // order the children finish in.
  std::vector<Child> done(n);
  std::vector<Child> running;
  size_t next = 0, finished = 0;
  auto showProgress = [&]() {
    if (progress)
      std::cerr << "\r\033[K[" << finished << "/" << n << " done, " << running.size() << " running]" << std::flush;
  };
  while (finished < n) {
    // Free slots are filled before each wait. A project that cannot be started counts as finished
    // with the internal-error status.
    while (next < n && static_cast<int>(running.size()) < jobs) {
      Child c;
      c.index = next;
      std::vector<std::string> args{"run", kChildOption, "--format", format, o.projects[next]};
      // --verbose goes right after "run", before the child marker.
      if (o.verbose) args.insert(args.begin() + 1, "--verbose");
      if (!Spawn(self, args, c)) {
        c.status = kExitInternal;
        c.stderrText = "vornex run: cannot start a process for " + o.projects[next] + ": " + std::strerror(errno) + "\n";
        done[next] = std::move(c);
        ++finished;
      } else {
        running.push_back(std::move(c));
      }
      ++next;
    }
    showProgress();
    // When every start failed there is nothing to wait for, and the loop checks finished again.
    if (running.empty()) continue;
    std::vector<pollfd> fds;
    for (const Child& c : running) {
      if (c.out >= 0) fds.push_back({c.out, POLLIN, 0});
      if (c.err >= 0) fds.push_back({c.err, POLLIN, 0});
    }
    // poll blocks until some pipe is readable or hung up. An interrupted poll falls through to the
    // reading loop; any other error leaves the wait loop.
    if (!fds.empty() && ::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    for (auto it = running.begin(); it != running.end();) {
      Child& c = *it;
      for (int* fd : {&c.out, &c.err}) {
        if (*fd < 0) continue;
        const auto p = std::find_if(fds.begin(), fds.end(), [&](const pollfd& f) { return f.fd == *fd; });
        // Only descriptors that poll marked are read, so reading never waits on a quiet pipe.
        if (p == fds.end() || p->revents == 0) continue;
        char buffer[65536];
        // At most 64 KiB are read per ready pipe in each round, and the rest arrives in later
        // rounds. Zero bytes means end of file, and errors other than EINTR and EAGAIN also close
        // the pipe.
        const ssize_t got = ::read(*fd, buffer, sizeof buffer);
        if (got > 0) {
          (fd == &c.out ? c.stdoutText : c.stderrText).append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
          ::close(*fd);
          *fd = -1;
        }
      }
      // Once both pipes are closed the child has finished writing, and waitpid collects its
      // status, blocking until it exits.
      if (c.out < 0 && c.err < 0) {
        int raw = 0;
        ::waitpid(c.pid, &raw, 0);
        // A child ended by a signal gets the internal-error status and a note naming the signal.
        c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : kExitInternal;
        if (WIFSIGNALED(raw))
          c.stderrText += "vornex run: the run of " + o.projects[c.index] + " was ended by signal " +
                          std::to_string(WTERMSIG(raw)) + "\n";
        done[c.index] = std::move(c);
        ++finished;
        // erase returns the next child, so the iterator stays valid.
        it = running.erase(it);
        showProgress();
      } else {
        ++it;
      }
    }
  }
  if (progress) std::cerr << "\r\033[K" << std::flush;

  int worst = 0;
  std::string lastCsvHeader;
  bool firstJson = true;
  if (o.format == TResultFormat::Json) std::cout << "[\n";
  // Each child's standard error comes first, then its results in the chosen format.
  for (const Child& c : done) {
    worst = std::max(worst, c.status);
    std::cerr << c.stderrText;
    switch (o.format) {
      case TResultFormat::Plain:
        std::cout << c.stdoutText;
        if (!c.stdoutText.empty() && c.stdoutText.back() != '\n') std::cout << '\n';
        // A child that printed nothing still gets a line with its status.
        if (c.stdoutText.empty()) std::cout << o.projects[c.index] << ": ended with status " << c.status << '\n';
        break;
      case TResultFormat::Csv: {
        std::string text = c.stdoutText;
        // The child's first line is its CSV header. Without a line feed, find gives npos and npos
        // + 1 wraps to 0, so the header is empty. A header equal to the last one printed is
        // dropped, so projects in the same units share one.
        const std::string header = text.substr(0, text.find('\n') + 1);
        if (!header.empty() && header == lastCsvHeader) text.erase(0, header.size());
        else if (!header.empty()) lastCsvHeader = header;
        std::cout << text;
        break;
      }
      case TResultFormat::Json: {
        std::string text = c.stdoutText;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        if (text.empty()) continue;
        std::cout << (firstJson ? "" : ",\n") << text;
        firstJson = false;
        break;
      }
    }
  }
  if (o.format == TResultFormat::Json) std::cout << "\n]\n";
  std::cout << std::flush;
  // The exit status is the largest of all the children's statuses.
  return worst;
}

int RunCommand(const std::vector<std::string>& args) {
  RunOptions o;
  const int early = ParseOptions(args, o);
  // -1 means go on; 0 from help, or a usage status, ends the command here.
  if (early >= 0) return early;
  // Several projects outside a child go through RunMany. Otherwise only the first project is run,
  // and a child is always given exactly one.
  if (o.projects.size() > 1 && !o.child) return RunMany(o);

  const OneRun r = RunProject(o.projects[0], o, true);
  if (o.child && o.format == TResultFormat::Plain) {
    // A child in plain format prints only its summary line and status, which RunMany shows in
    // place of a table.
    std::cout << r.summaryLine << " [status " << r.status << "]\n";
  } else if (o.format != TResultFormat::Plain && r.haveResults) {
    std::cout << FormatAll({r.results}, o.format);
  } else if (o.format == TResultFormat::Json && !r.haveResults) {
    // Scripts get an object also for a run without results.
    TProjectResults empty = r.results;
    // A project refused before the run leaves its results unfilled, so the path falls back to the
    // argument as given. CSV prints nothing for a run without results.
    if (empty.projectPath.empty()) empty.projectPath = o.projects[0];
    empty.status = r.status;
    std::cout << FormatJson(empty) << '\n';
  }
  return r.status;
}

// Registers the command under "run" with its usage line and a one-line description.
const CommandRegistration kRun({"run", "run PROJECT.vx4d [MORE.vx4d ...] [-j N] [--format plain|csv|json] [--verbose]",
                                "Checks and runs the analysis of projects and prints the load-settlement results.",
                                RunCommand});

}  // namespace
}  // namespace vx::cli
