// vornex convert IN OUT [--format 1|2|3]: reads a project file of any format version and saves
// it in the current format.
#include "cli/Commands.h"
#include "project/DataUnit.h"
#include "project/HeadlessHost.h"

#include <QString>

#include <exception>
#include <iostream>

namespace vx::cli {
namespace {

constexpr int kExitReadOrWriteError = 1;
constexpr int kExitUsage = 2;

// Messages use single carriage returns as line breaks; a terminal wants line feeds.
std::string ForTerminal(QString message) {
  message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  message.replace(u'\r', u'\n');
  return message.toStdString();
}

constexpr const char* kUsage =
    "usage: vornex convert IN OUT [--format 1|2|3]\n"
    "Reads the project file IN and saves it as OUT in the current format (.vx4d).\n"
    "The format of IN follows its extension (.vx4d 1, .vx3d 2, .vxd 3) unless --format gives it.\n";

int Usage(const std::string& problem) {
  std::cerr << "vornex convert: " << problem << "\n"
            << kUsage;
  return kExitUsage;
}

int ConvertMain(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  std::vector<std::string> files;
  int version = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string value;
    if (args[i] == "--format") {
      if (i + 1 >= args.size()) return Usage("--format needs a value (1, 2 or 3).");
      value = args[++i];
    } else if (args[i].rfind("--format=", 0) == 0) {
      value = args[i].substr(9);
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return Usage("unknown option " + args[i] + ".");
    } else {
      files.push_back(args[i]);
      continue;
    }
    if (value != "1" && value != "2" && value != "3")
      return Usage("the format must be 1 (.vx4d), 2 (.vx3d) or 3 (.vxd), not \"" + value + "\".");
    version = value[0] - '0';
  }
  if (files.size() != 2) return Usage("give one input and one output file.");

  const QString in = QString::fromStdString(files[0]);
  const QString out = QString::fromStdString(files[1]);
  if (version == 0) version = project::FormatVersionFromExtension(in);
  if (version == 0)
    return Usage("cannot tell the format of " + files[0] +
                 " from its extension; give --format 1, 2 or 3.");

  try {
    project::THeadlessProjectHost host;
    host.OnInformation = [&](const QString& message) {
      std::cerr << "vornex convert: " << files[0] << ": " << ForTerminal(message) << "\n";
    };
    auto data = project::TProgramData::CreateFromFile(host, in, version);
    if (!data->ReadError().isEmpty()) {
      std::cerr << "vornex convert: nothing written.\n";
      return kExitReadOrWriteError;
    }
    data->FileName = out;
    data->Save();
    std::cout << "Converted " << files[0] << " (format " << version << ") to " << files[1] << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "vornex convert: " << ForTerminal(QString::fromStdString(e.what())) << "\n";
    return kExitReadOrWriteError;
  }
}

const CommandRegistration kConvert{
    {"convert", "convert IN OUT [--format 1|2|3]",
     "Converts a project file of any format to the current format.",
     ConvertMain}};

}  // namespace
}  // namespace vx::cli
