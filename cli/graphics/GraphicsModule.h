// The entry of the graph-command module (libvornex_graphics.so, beside the program).
#pragma once

constexpr const char* kGraphicsModuleFile = "libvornex_graphics.so";
constexpr const char* kGraphicsModuleEntry = "VornexGraphicsCommand";

// Runs the module's command `name` with its arguments; -1 when it has no such command.
extern "C" int VornexGraphicsCommand(const char* name, int argc, const char* const* argv);
using TGraphicsCommandFn = int (*)(const char* name, int argc, const char* const* argv);
