// `vornex`: the command-line front end. Dispatches to the subcommands that registered
// themselves (see Commands.h).
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace vx::cli {

std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

}  // namespace vx::cli

namespace {

void PrintUsage(std::ostream& out) {
  auto commands = vx::cli::Commands();
  std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  out << "VORNEX 2021 - load-settlement analysis of an axially loaded pile\n\n"
      << "Usage: vornex COMMAND [ARGUMENTS]\n\nCommands:\n";
  for (const auto& c : commands) out << "  vornex " << c.usage << "\n      " << c.summary << '\n';
  out << "\n\"vornex COMMAND --help\" describes a command.\n";
}

}  // namespace

int main(int argc, char** argv) {
  // The graph commands draw without a display.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

  if (argc < 2) {
    PrintUsage(std::cerr);
    return 2;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(std::cout);
    return 0;
  }
  const auto& commands = vx::cli::Commands();
  const auto it = std::find_if(commands.begin(), commands.end(), [&](const auto& c) { return c.name == name; });
  if (it == commands.end()) {
    std::cerr << "vornex: unknown command \"" << name << "\"\n\n";
    PrintUsage(std::cerr);
    return 2;
  }
  try {
    return it->main(std::vector<std::string>(argv + 2, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "vornex " << name << ": " << e.what() << '\n';
    return 1;
  }
}
