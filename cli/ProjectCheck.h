// What `vornex run` checks before it calls the engine, as the program's Run does and more:
// the project is read with the project reader (which refuses, for example, a decimal comma with
// its line and item), the tip movements are checked against the user curves, and every value is
// checked against the limits of the program's dialogs and table columns.
#pragma once

#include <QString>

#include <string>

namespace vx::cli {

struct TProjectFacts {
  QString title;
  int units = 1;              // 1 English, 2 SI
  long double OD = 0;         // pile diameter in the project's length unit (in or m)
  int Nloadmethod = 0;
};

struct TPreRunCheck {
  bool ok = false;
  std::string problem;  // why the project is refused (lines separated by "\n")
  TProjectFacts facts;  // filled when the project could be read
};

// Reads the current-format project at `path` and checks it.
TPreRunCheck CheckProjectBeforeRun(const QString& path);

// Reads only the facts the result tables show (title, units, diameter); false when the project
// cannot be read.
bool ReadProjectFacts(const QString& path, TProjectFacts& facts, std::string& problem);

// Messages use single carriage returns as line breaks; a terminal wants line feeds.
std::string ForTerminal(QString message);

}  // namespace vx::cli
