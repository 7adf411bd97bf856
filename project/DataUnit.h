// TProgramData: the project (scalar inputs and the switches that say which inputs are in use)
// and the project data file: Save writes the current format, CreateFromFile reads all three
// format versions (1 ".vx4d", 2 ".vx3d", 3 ".vxd"). The tabular inputs live in the project's
// grid tables (TProjectTables), which the project reaches through its host.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

namespace vx::project {

class TProjectTables;
class TWordReader;

// The services of the main window that the project uses. The program implements it with the
// main window; headless users (command line, tests, fuzzing) with THeadlessProjectHost.
class TProjectHost {
 public:
  virtual ~TProjectHost() = default;
  // The project's grid tables: by name and all of them in turn.
  virtual TProjectTables& Tables() = 0;
  // The changed mark: writing false also clears every grid table's Changed flag.
  virtual void SetDataChanged(bool value) = 0;
  // Closes every child window (dialogs store their values on closing).
  virtual void HideAll() = 0;
  // Lets open input dialogs show the project's values again (after a unit switch).
  virtual void RefreshOpenDialogs() = 0;
  // Shows a reader error in an information message box with an OK button.
  virtual void ShowInformation(const QString& message) = 0;
};

// Format versions of the project data file.
constexpr int kFormatCurrent = 1;  // ".vx4d"
constexpr int kFormatVx3d = 2;     // ".vx3d"
constexpr int kFormatVxd = 3;      // ".vxd"
// The version that belongs to a file's extension (case-insensitive), 0 for other extensions.
int FormatVersionFromExtension(const QString& fileName);

// Raised by Save when the project cannot be saved; the previous file is kept.
class EProjectWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TProgramData {
 public:
  // Create: a new project (closes child windows, resets every grid table to its minimum rows).
  explicit TProgramData(TProjectHost& host);
  // CreateFromFile: a new project, then reads `fileName` with the given format version
  // (1 or less: current format; 2, 3: the older formats). A read error is shown through the
  // host and leaves the partly read project, still valid; ReadError() tells it.
  static std::unique_ptr<TProgramData> CreateFromFile(TProjectHost& host, const QString& fileName,
                                                      int version);

  TProgramData(const TProgramData&) = delete;
  TProgramData& operator=(const TProgramData&) = delete;

  // Reads a current-format file into this project (see CreateFromFile for errors).
  void CreateFromFilev4(const QString& fileName);
  // Writes the project to FileName in the current format, makes the companion ".gwi" file
  // exist and clears the changed mark. Throws EProjectWriteError when the file cannot be
  // written or a value is not a finite number (nothing is written then, the old file stays
  // intact), or when the ".gwi" file cannot be created (the project file is saved).
  void Save();

  // The unit system: 1 English, 2 SI. Assigning converts every stored value.
  int Units() const { return fUnits; }
  void SetUnits(int value);

  // The message of the last read error, empty when the last read succeeded.
  const QString& ReadError() const { return fReadError; }
  TProjectHost& Host() const { return fHost; }

  // Length factors of a unit switch: metres to inches, and its reciprocal.
  static constexpr long double kToEnglish = 39.37007874L;
  static constexpr long double kToSI = 0.0254000000001016L;

  QString FileName = QStringLiteral("NewVORNEX.vx4d");
  QString GRLfilename;
  QString Title = QStringLiteral("New Pile");
  QString Name1;
  QString Date1;
  int PrinttzCurves = 0;
  long double QFactor = 1.0L;
  long double wFactor = 1.0L;
  long double OD = 0;
  long double PLength = 0;
  long double HeadCoord = 0;
  long double Tiparea = 0;
  long double Tolerance = 1E-5L;
  int NINC = 50;
  int LSO = 0;
  int METHOD = 2;
  int METHODTZ = 1;
  int METHODQW = 1;
  int downdrag = 0;
  int Ntipmove = 0;
  int Ntopload = 0;
  int Nloadmethod = 0;
  bool UseTipmove = false;
  bool USETZFactor = false;
  bool UseTopload = false;
  bool CircPile = true;
  bool UserTz = false;
  bool UserQw = false;
  int ModTZ = 0;
  int ModQw = 0;

 private:
  struct TReadContext;
  void ReadFile(const QString& fileName, int version);
  void ReadCurrent(TReadContext& in);
  void ReadOlder(TReadContext& in, int version);
  // Shared blocks of both grammars.
  void ReadHead(TReadContext& in);
  void ReadTzCurves(TReadContext& in);
  void ReadQwCurve(TReadContext& in);
  void ReadLayers(TReadContext& in, bool sixValueLines);
  void ReadAE(TReadContext& in);
  void ReadTail(TReadContext& in, bool withFactors);
  void AfterRead();
  QByteArray Write();

  TProjectHost& fHost;
  int fUnits = 1;
  QString fReadError;
};

}  // namespace vx::project
