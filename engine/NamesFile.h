// The names file ("names.dat") that the program writes for each run: version text, four header
// texts, the preparer's name and the four file names of the run. Also the path splitting used
// by the report's file-location lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/ListReader.h"
#include "engine/Model.h"

namespace vx::engine {

constexpr const char* kNamesFileName = "names.dat";
constexpr size_t kVersionWidth = 12;   // line 1
constexpr size_t kHeaderWidth = 256;   // lines 2, 3, 5 and 6

// Reads the ten lines into `ctx`:
// - lines 1-3, 5 and 6 are whole records (version cut to 12 characters, texts to 256);
// - line 4 is a free-format word: it ends at the first blank, comma or slash unless quoted, and
//   an empty line 4 takes its word from line 5, so every later line shifts by one;
// - lines 7-10 (data, report, plot and run-notes file) are whole records. A name is not cut (a
//   cut path would name another file); a name holding control bytes is a read error: it stays
//   blank and `fileErrors` is set.
// Reaching the end of the file is not an error: the names not read stay blank. Texts are stored
// without trailing blanks.
void ReadNames(ListReader& in, RunContext& ctx);

// Opens `path` and reads it with ReadNames. False when the file cannot be read (ctx unchanged).
bool ReadNamesFile(const std::string& path, RunContext& ctx);

// A file name split into drive, folder, base name and extension. On Linux the drive is always
// empty, the folder is everything up to and including the last "/", and the extension starts at
// the last "." after it (empty when there is none).
struct PathParts {
  std::string drive;
  std::string folder;
  std::string base;
  std::string ext;
};
PathParts SplitPath(std::string_view path);

// `s` without trailing blanks and tabs.
std::string TrimRight(std::string_view s);

}  // namespace vx::engine
