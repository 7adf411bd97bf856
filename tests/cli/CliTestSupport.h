// Running the built `vornex` from tests: the exit status and everything it printed.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace vx::clitest {

struct CliResult {
  int status = -1;
  std::string output;  // stdout and stderr together
};

inline CliResult Shell(const std::string& command) {
  CliResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  const int raw = ::pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

inline CliResult Vornex(const std::string& args) { return Shell("'" VX_BIN_DIR "/vornex' " + args); }

// A path quoted for the shell.
inline std::string Q(const QString& s) {
  std::string q = "'";
  for (const char c : s.toStdString()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace vx::clitest
