// `vornex`: the command-line front end. Dispatches to the subcommands that registered
// themselves (see Commands.h); the graph commands are loaded from their module when asked for.
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/graphics/GraphicsModule.h"

#ifndef VX_VERSION
#define VX_VERSION "2021.4.5"
#endif

namespace vx::cli {

// The function-local static is built on its first call, so code that runs during the static
// initialization of any file gets a ready vector whatever the file order.
std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

namespace {

// Runs a command of the graph module (loaded from the program's folder).
int GraphicsCommand(const char* name, const std::vector<std::string>& args) {
  std::error_code ec;
  // /proc/self/exe links to the running executable, so the module is looked for beside the binary;
  // if the link cannot be read, ec is set and the current directory is used.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string module = ((ec ? std::filesystem::current_path() : self.parent_path()) / kGraphicsModuleFile).string();
  // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here with a dlerror
  // message rather than midway through a command.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror can return null, in which case the module path is printed instead.
    const char* e = dlerror();
    std::cerr << "vornex " << name << ": the graph module cannot be loaded: " << (e ? e : module) << '\n';
    return kExitInternal;
  }
  auto entry = reinterpret_cast<TGraphicsCommandFn>(dlsym(handle, kGraphicsModuleEntry));
  if (!entry) {
    std::cerr << "vornex " << name << ": the graph module " << module << " has no entry\n";
    return kExitInternal;
  }
  // The pointers refer into args, which outlives the call; the array has no terminating null, and
  // the count goes alongside it.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  // The module stays loaded until the process ends (Qt's objects live until then).
  return entry(name, static_cast<int>(argv.size()), argv.data());
}

// The lambda defers to GraphicsCommand, so the module is opened only when this command actually
// runs.
const CommandRegistration kPlot{Command{
    "plot", "plot PROJECT --out DIR [--format png|svg|pdf|bmp] [--width IN] [--height IN] [--dpi N]",
    "Draws the result graphs that the program's Graphics menu offers into picture files.",
    [](const std::vector<std::string>& args) { return GraphicsCommand("plot", args); }}};

const CommandRegistration kExport{Command{
    "export", "export PROJECT OUT.xlsx [--plots 1,2,5] [--no-markers]",
    "Writes the result graphs of a project into a spreadsheet workbook (.xlsx).",
    [](const std::vector<std::string>& args) { return GraphicsCommand("export", args); }}};

}  // namespace
}  // namespace vx::cli

namespace {

void PrintUsage(std::ostream& out) {
  // Taken by value, so sorting this copy by name leaves the registry order that main searches
  // untouched.
  auto commands = vx::cli::Commands();
  std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  out << "VORNEX 2021 - load-settlement analysis of an axially loaded pile\n\n"
      << "Usage: vornex COMMAND [ARGUMENTS]\n       vornex --version\n\nCommands:\n";
  for (const auto& c : commands) out << "  vornex " << c.usage << "\n      " << c.summary << '\n';
  out << "\n\"vornex COMMAND --help\" describes a command.\n\n" << vx::cli::ExitStatusTable();
}

}  // namespace

int main(int argc, char** argv) {
  // The graph commands draw without a display.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

  if (argc < 2) {
    PrintUsage(std::cerr);
    return vx::cli::kExitUsage;
  }
  const std::string name = argv[1];
  // These aliases are tested before the registry, so they take precedence over a registered
  // command of the same name.
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(std::cout);
    return 0;
  }
  if (name == "--version" || name == "-V" || name == "version") {
    std::cout << "vornex " << VX_VERSION << '\n';
    return 0;
  }
  const auto& commands = vx::cli::Commands();
  // find_if stops at the first match, so when two registrations share a name the one added first
  // wins.
  const auto it = std::find_if(commands.begin(), commands.end(), [&](const auto& c) { return c.name == name; });
  if (it == commands.end()) {
    std::cerr << "vornex: unknown command \"" << name << "\"\n\n";
    PrintUsage(std::cerr);
    return vx::cli::kExitUsage;
  }
  try {
    // Only the arguments after the command name are passed on; exceptions derived from
    // std::exception become a message and the internal status, while other thrown types are not
    // caught here.
    return it->main(std::vector<std::string>(argv + 2, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "vornex " << name << ": " << e.what() << '\n';
    return vx::cli::kExitInternal;
  }
}
