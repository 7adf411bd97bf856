// The graph commands of `vornex` (plot, export) live in a module of their own that the
// program loads only for them, so that runs and the other commands never load the drawing,
// picture and workbook libraries.
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/graphics/GraphicsModule.h"

namespace vx::cli {

std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

}  // namespace vx::cli

extern "C" __attribute__((visibility("default"))) int VornexGraphicsCommand(const char* name, int argc,
                                                                             const char* const* argv) {
  const std::string wanted = name;
  for (const auto& c : vx::cli::Commands())
    if (c.name == wanted) return c.main(std::vector<std::string>(argv, argv + argc));
  return -1;
}
