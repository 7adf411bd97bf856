#include "engine/NamesFile.h"

namespace vx::engine {
namespace {

bool HasControlBytes(std::string_view s) {
  for (const char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Tab counts as a control byte here, so a file name holding a tab is rejected rather than
    // trimmed.
    if (u < 0x20 || u == 0x7f) return true;
  }
  return false;
}

void ReadText(ListReader& in, std::string& out, size_t width) {
  std::string s;
  // At the end of the file `out` is not touched, so it keeps the value it had on entry.
  if (in.ReadRecordText(s, width)) out = TrimRight(s);
}

}  // namespace

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
  return std::string(s.substr(0, n));
}

void ReadNames(ListReader& in, RunContext& ctx) {
  ReadText(in, ctx.version, kVersionWidth);
  ReadText(in, ctx.header[0], kHeaderWidth);
  ReadText(in, ctx.header[1], kHeaderWidth);
  // A new statement makes the word start on the record after header[1], whatever ReadRecordText
  // left behind.
  in.BeginStatement();
  std::string word;
  if (in.ReadWord(word)) ctx.header[2] = TrimRight(word);
  ReadText(in, ctx.header[3], kHeaderWidth);
  ReadText(in, ctx.preparer, kHeaderWidth);
  std::string* names[] = {&ctx.dataFile, &ctx.reportFile, &ctx.plotFile, &ctx.notesFile};
  for (std::string* name : names) {
    std::string s;
    if (!in.ReadRecordText(s, std::string::npos)) continue;  // end of file: stays blank
    // The untrimmed record is tested, so a trailing tab also makes the name an error.
    if (HasControlBytes(s)) {
      ctx.fileErrors = true;
      continue;
    }
    *name = TrimRight(s);
  }
}

bool ReadNamesFile(const std::string& path, RunContext& ctx) {
  ListReader in;
  if (!in.Open(path)) return false;
  ReadNames(in, ctx);
  return true;
}

// For "/data/run.vx4" this gives folder "/data/", base "run" and ext ".vx4"; for "a.b/c" the
// folder is "a.b/" and ext stays empty, because the dot is searched only after the last slash.
PathParts SplitPath(std::string_view path) {
  PathParts p;
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  p.folder = std::string(path.substr(0, nameStart));
  const std::string_view name = path.substr(nameStart);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    p.base = std::string(name);
  } else {
    p.base = std::string(name.substr(0, dot));
    p.ext = std::string(name.substr(dot));
  }
  return p;
}

}  // namespace vx::engine
