// vornex convert IN OUT [--format 1|2|3] [--force]: reads a project file of any format version
// and saves it in the current format. The output may not be the input, may not carry an older
// format's extension (the file would no longer open as what its name says), and replaces an
// existing file only with --force.
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/ProjectCheck.h"
#include "project/DataUnit.h"
#include "project/HeadlessHost.h"

#include <QFileInfo>
#include <QString>

#include <exception>
#include <iostream>

namespace vx::cli {
namespace {

constexpr const char* kUsage =
    "usage: vornex convert IN OUT [--format 1|2|3] [--force]\n"
    "Reads the project file IN and saves it as OUT in the current format (.vx4d).\n"
    "The format of IN follows its extension (.vx4d 1, .vx3d 2, .vxd 3) unless --format gives it.\n"
    "OUT may not be IN and may not end in .vx3d or .vxd; an existing OUT is replaced only with --force.\n";

int Usage(const std::string& problem) {
  std::cerr << "vornex convert: " << problem << "\n"
            << kUsage;
  return kExitUsage;
}

int ConvertMain(const std::vector<std::string>& args) {
  // A lone --help or -h prints the usage and the exit table with status 0. Next to other
  // arguments, -h is an unknown option.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage << '\n' << ExitStatusTable();
    return 0;
  }
  std::vector<std::string> files;
  int version = 0;
  bool force = false;
  // Options may stand anywhere among the file names, and a later --format overrides an earlier
  // one. A lone "-" counts as a file name because option detection needs at least two characters.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string value;
    if (args[i] == "--force") {
      force = true;
      continue;
    }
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
    // An empty "--format=" is refused here as well.
    if (value != "1" && value != "2" && value != "3")
      return Usage("the format must be 1 (.vx4d), 2 (.vx3d) or 3 (.vxd), not \"" + value + "\".");
    // For example, "2" becomes 2 - 0, that is 2.
    version = value[0] - '0';
  }
  if (files.size() != 2) return Usage("give one input and one output file.");

  const QString in = QString::fromStdString(files[0]);
  const QString out = QString::fromStdString(files[1]);
  // 0 means no --format was given, so the input's extension decides. A second 0 means that
  // extension names no known format.
  if (version == 0) version = project::FormatVersionFromExtension(in);
  if (version == 0)
    return Usage("cannot tell the format of " + files[0] +
                 " from its extension; give --format 1, 2 or 3.");

  const QFileInfo inInfo(in), outInfo(out);
  if (!inInfo.exists() || !inInfo.isFile()) {
    std::cerr << "vornex convert: the project file " << files[0] << " does not exist.\n";
    return kExitUsage;
  }
  const int outVersion = project::FormatVersionFromExtension(out);
  // This is refused even when OUT does not yet exist, and it is tested before any comparison with
  // IN.
  if (outVersion == project::kFormatVx3d || outVersion == project::kFormatVxd) {
    std::cerr << "vornex convert: " << files[1]
              << " has the extension of an older format, but the file would be written in the current format;"
                 " give it the extension .vx4d. Nothing written.\n";
    return kExitWriteFailed;
  }
  if (outInfo.exists()) {
    // canonicalFilePath resolves relative parts and links. It is compared only when OUT exists,
    // since it is empty for a missing file.
    if (outInfo.canonicalFilePath() == inInfo.canonicalFilePath()) {
      std::cerr << "vornex convert: the output is the input file " << files[0] << "; give another name. Nothing written.\n";
      return kExitWriteFailed;
    }
    if (!force) {
      std::cerr << "vornex convert: " << files[1] << " exists; give --force to replace it. Nothing written.\n";
      return kExitWriteFailed;
    }
  }

  try {
    project::THeadlessProjectHost host;
    // Information messages raised while reading go to stderr, prefixed with the input's name.
    host.OnInformation = [&](const QString& message) {
      std::cerr << "vornex convert: " << files[0] << ": " << ForTerminal(message) << "\n";
    };
    auto data = project::TProgramData::CreateFromFile(host, in, version);
    // A read error ends with status 2 and nothing saved.
    if (!data->ReadError().isEmpty()) {
      std::cerr << "vornex convert: nothing written.\n";
      return kExitUsage;
    }
    // Changing FileName before Save sends the write to OUT. An exception from reading or saving
    // gives status 11.
    data->FileName = out;
    data->Save();
    std::cout << "Converted " << files[0] << " (format " << version << ") to " << files[1] << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "vornex convert: " << ForTerminal(QString::fromStdString(e.what())) << "\n";
    return kExitWriteFailed;
  }
}

// Registers the subcommand during static initialisation, through CommandRegistration.
const CommandRegistration kConvert{
    {"convert", "convert IN OUT [--format 1|2|3] [--force]",
     "Converts a project file of any format to the current format.",
     ConvertMain}};

}  // namespace
}  // namespace vx::cli
