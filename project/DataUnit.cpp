/*
 * Reads and writes the project file, a line-oriented text format in which TProgramData's fields
 * and the host's named grid tables appear in a fixed order. ReadFile clears every table and then
 * chooses by version number between ReadCurrent, which has two method switches, and ReadOlder,
 * which has a single METHOD and a different block order. Any exception from a read step becomes a
 * message with the line reached, shown after AfterRead restores minimum row counts. Write builds
 * the whole file in memory and refuses values that cannot be read back. Save then commits the
 * bytes through QSaveFile and makes sure a companion ".gwi" file exists.
 */
#include "project/DataUnit.h"

#include "entry/Misc.h"
#include "project/TProjectTables.h"
#include "project/WordRead.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vx::project {

using entry::EncodeCp1252;
using tables::TGridTableBase;

namespace {

constexpr int kSoilTypeCount = 6;
// Each layer-data line of the current format holds nine numbers. The reader also compares a line's
// word count with this to decide whether an extra value is present.
constexpr int kLayerPositions = 9;
// The column of the layer-data table written at each of the nine positions of a layer line,
// by soil type (1..6); -1 is the placeholder "0.0".
constexpr int kLayerLineColumns[kSoilTypeCount][kLayerPositions] = {
    {0, 1, -1, 2, 4, -1, -1, 7, 8},  // 1 Driven Pile in Clay (Coyle & Reese)
    {0, -1, 3, 2, 4, -1, -1, 7, 8},  // 2 Driven Pile in Sand (Mosher)
    {0, 1, -1, 2, 4, -1, -1, 7, 8},  // 3 Drilled Shaft in Clay (Reese & O'Neill)
    {0, -1, 3, 2, 4, -1, -1, 7, 8},  // 4 Drilled Shaft in Sand (Reese & O'Neill)
    {0, 1, -1, 2, 4, 5, 6, 7, 8},    // 5 Driven Pile in Clay (API)
    {0, -1, 3, 2, 4, 5, -1, 7, 8},   // 6 Driven Pile in Sand (API)
};
// Clay rows of kLayerLineColumns carry undrained shear strength and e50 (columns 1, 2). The other
// rows carry friction angle and blow count (columns 3, 4).
bool IsClay(int soilType) { return soilType == 1 || soilType == 3 || soilType == 5; }

// Every line, the last included, ends in CR LF.
const char* const kLineEnd = "\r\n";
// Empty optional blocks are written as this switch line. The reader takes it as a count of 0.
const std::string kSwitchOff = " 0";
const std::string kSwitchOn = " 1";

// Lines of the project file in the making. Values that cannot be read back (NaN, infinities)
// stop the save instead of producing a file that no reader accepts.
class TRecordWriter {
 public:
  // The bytes are appended as they are, with no encoding; only the title goes through the
  // QByteArray overload.
  void Line(const std::string& text) {
    fOut.append(text.data(), static_cast<qsizetype>(text.size()));
    fOut.append(kLineEnd);
  }
  void Line(const QByteArray& text) {
    fOut.append(text);
    fOut.append(kLineEnd);
  }
  void Int(int value) { Line(std::to_string(value)); }
  const QByteArray& Bytes() const { return fOut; }

 private:
  // The whole file builds up here, so nothing reaches the disk until Save writes Bytes().
  QByteArray fOut;
};

void RequireFinite(long double value, const QString& where) {
  // The exception names the value through `where`, so the user sees which cell or field stopped
  // the save.
  if (!std::isfinite(value))
    throw EProjectWriteError(
        QStringLiteral("The project was not saved: %1 is not a finite number.").arg(where).toStdString());
}

// The text of a value that reads back: near the end of the long double range, rounding to the
// digits of the format can carry beyond the largest value, which no reader accepts; such a value
// is moved toward zero within the precision of the format.
std::string Readable(long double value, const QString& where, std::string (*format)(long double)) {
  RequireFinite(value, where);
  std::string text = format(value);
  // The loop shrinks the magnitude by a factor of (1 - 5E-8) per try and stops after eight tries,
  // about 4E-7 in all, whether or not the text parses by then.
  for (int i = 0; i < 8 && !entry::ParseFileFloat(text); ++i) {
    value *= 1 - 5E-8L;
    text = format(value);
  }
  return text;
}

std::string Num(long double value, const QString& where) {
  return Readable(value, where, entry::FormatFileFloat);
}

// Layer depths use their own format, unlike all other numbers, which go through Num.
std::string Depth(long double value, const QString& where) {
  return Readable(value, where, entry::FormatLayerDepth);
}

QString CellName(const TGridTableBase& table, int col, int row) {
  // Rows and columns are shown 1-based: column 0, row 2 reads "row 3, column 1".
  return QStringLiteral("the value in row %1, column %2 of \"%3\"")
      .arg(row + 1)
      .arg(col + 1)
      .arg(table.Caption());
}

std::string Cell(const TGridTableBase& table, int col, int row) {
  return Num(table.GetFloatValue(col, row), CellName(table, col, row));
}

// One line of the given columns of a table row, separated by single blanks.
std::string RowLine(const TGridTableBase& table, int row, std::initializer_list<int> cols) {
  // Columns are written in the order listed, so {1, 0} puts column 1 first, with blanks only
  // between values.
  std::string line;
  for (const int col : cols) {
    if (!line.empty()) line += ' ';
    line += Cell(table, col, row);
  }
  return line;
}

// A counted block: the row count, then one line per row.
void WriteRows(TRecordWriter& out, const TGridTableBase& table, std::initializer_list<int> cols) {
  // This layout (count line, then rows) is what TReadContext::CountedRows reads back.
  out.Int(table.RowCount());
  for (int r = 0; r < table.RowCount(); ++r) out.Line(RowLine(table, r, cols));
}

TGridTableBase& Named(TProjectHost& host, const char* name) {
  TGridTableBase* table = host.Tables().Table(QString::fromLatin1(name));
  // std::logic_error derives from std::exception, so during a read this reaches ReadFile's last
  // catch.
  if (!table) throw std::logic_error(std::string("The project table ") + name + " is missing.");
  return *table;
}

TGridTableBase& Nested(const TGridTableBase& table, int col, int row) {
  TGridTableBase* nested = table.GetNestedTable(col, row);
  // The message gives the row 1-based, with the outer table's caption.
  if (!nested)
    throw std::runtime_error(QStringLiteral("Row %1 of \"%2\" has no data table.")
                                 .arg(row + 1)
                                 .arg(table.Caption())
                                 .toStdString());
  return *nested;
}

// Replaces the extension of a path (the part after the last "." of its file name).
QString ChangeFileExt(const QString& path, const QString& ext) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  // A dot counts only after the last '/': "a/b.vx4d" gives "a/b.gwi", but "dir.v/file" gives
  // "dir.v/file.gwi".
  return (dot > slash ? path.left(dot) : path) + ext;
}

// A soil type outside 1..6: no layer-data template exists for it.
class ESoilTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace

int FormatVersionFromExtension(const QString& fileName) {
  // The match ignores case ("X.VX4D" counts as current). Any other extension gives 0.
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == u"vx4d") return kFormatCurrent;
  if (ext == u"vx3d") return kFormatVx3d;
  if (ext == u"vxd") return kFormatVxd;
  return 0;
}

// The word reader plus a bound on the words still to come: a count that needs more words than
// the rest of the file holds cannot be read, so it ends the read before the tables are grown.
struct TProgramData::TReadContext {
  explicit TReadContext(const QString& fileName) : r(fileName) {
    // The vector has one entry past the last line, holding 0. For lines of 3, 2 and 4 words it
    // becomes {9, 6, 4, 0}.
    wordsFrom.assign(static_cast<size_t>(r.LineCount()) + 1, 0);
    for (int i = r.LineCount() - 1; i >= 0; --i)
      wordsFrom[static_cast<size_t>(i)] = wordsFrom[static_cast<size_t>(i) + 1] + r.GetWordCount(i);
  }
  long double Float() { return r.ReadFloat(); }
  int Int() { return r.ReadInteger(); }
  // A row count; each row needs at least `wordsPerRow` words.
  int Count(int wordsPerRow) {
    const int n = r.ReadInteger();
    // The clamp makes a read past the end compare against the final 0.
    const int line = std::min(r.CurrentLine(), r.LineCount());
    // The product is formed in 64 bits so a huge count cannot overflow. Counts of zero or less
    // pass unchecked. Example: 5 rows of 2 words need 10, so 9 words left throws.
    if (n > 0 && static_cast<int64_t>(n) * wordsPerRow > wordsFrom[static_cast<size_t>(line)])
      throw EInOutError(TWordReader::kIncompleteMessage);
    return n;
  }
  // Fills `rows` rows of a table, reading the given columns of each row in file order.
  void Rows(TGridTableBase& table, int rows, std::initializer_list<int> columns) {
    // The loop runs to the table's own RowCount() after the resize, not to `rows`.
    table.SetRowCount(rows);
    for (int i = 0; i < table.RowCount(); ++i)
      for (const int col : columns) table.SetFloatValue(col, i, Float());
  }
  // A row count followed by its rows.
  void CountedRows(TGridTableBase& table, std::initializer_list<int> columns) {
    // Each row needs one word per listed column.
    Rows(table, Count(static_cast<int>(columns.size())), columns);
  }

  TWordReader r;
  std::vector<int64_t> wordsFrom;  // words of the lines from i to the end
};

TProgramData::TProgramData(TProjectHost& host) : fHost(host) {
  // Every table is cut to zero rows and then regrown to its minimum, so no rows from an earlier
  // project survive.
  fHost.HideAll();
  FileName = QStringLiteral("NewVORNEX.vx4d");
  fUnits = 1;
  Title = QStringLiteral("New Pile");
  // fUnits is already 1 here, so no field is converted; only the tables and open dialogs take the
  // units.
  SetUnits(1);
  for (TGridTableBase* table : fHost.Tables().All()) {
    table->SetRowCount(0);
    table->SetRowCount(table->MinRows());
  }
  fHost.SetDataChanged(false);
}

std::unique_ptr<TProgramData> TProgramData::CreateFromFile(TProjectHost& host,
                                                           const QString& fileName, int version) {
  auto data = std::make_unique<TProgramData>(host);
  data->FileName = fileName;
  data->fUnits = 1;
  // Read errors are caught and shown inside ReadFile, so the returned object may hold a partly
  // read project.
  data->ReadFile(fileName, version);
  return data;
}

void TProgramData::CreateFromFilev4(const QString& fileName) { ReadFile(fileName, kFormatCurrent); }

void TProgramData::SetUnits(int value) {
  // Out-of-range values are clamped (0 becomes 1, 5 becomes 2). Fields are converted only when the
  // units really change, and the tip area by the factor squared because it is an area.
  value = std::clamp(value, 1, 2);
  const long double factor = value == 1 ? kToEnglish : kToSI;
  const bool differs = value != fUnits;
  fUnits = value;
  fHost.Tables().SetUnits(value);
  if (differs) {
    PLength *= factor;
    HeadCoord *= factor;
    OD *= factor;
    Tolerance *= factor;
    Tiparea *= factor * factor;
  }
  fHost.RefreshOpenDialogs();
}

// ---- Reading -------------------------------------------------------------------------------

void TProgramData::ReadFile(const QString& fileName, int version) {
  fReadError.clear();
  FileName = fileName;
  // With fUnits reset to 1, ReadHead's SetUnits(2) scales the old field values. ReadTail later
  // overwrites them with the file's values.
  fUnits = 1;
  for (TGridTableBase* table : fHost.Tables().All()) table->SetRowCount(0);

  // Declared outside the try so each handler can report the line the reader had reached. It stays
  // null when opening the file threw.
  std::unique_ptr<TReadContext> in;
  try {
    in = std::make_unique<TReadContext>(fileName);
    if (version <= kFormatCurrent)
      ReadCurrent(*in);
    else
      ReadOlder(*in, version);
  } catch (const EInOutError& e) {
    fReadError = QString::fromStdString(e.what());
  } catch (const EListIndexError&) {
    fReadError = QStringLiteral("Error on Line %1\rA value was expected but the line is empty.")
                     .arg(in ? in->r.CurrentLine() + 1 : 1);
  } catch (const ESoilTypeError& e) {
    fReadError = QStringLiteral("Error on Line %1\r%2")
                     .arg(in ? in->r.CurrentLine() + 1 : 1)
                     .arg(QString::fromStdString(e.what()));
  } catch (const std::exception& e) {
    // Anything else (a table that refuses a value, memory): the line it happened on and why.
    QString what = QString::fromLocal8Bit(e.what());
    if (what.isEmpty()) what = QString::fromLatin1(TWordReader::kIncompleteMessage);
    fReadError = in ? QStringLiteral("Error on Line %1\r%2").arg(in->r.CurrentLine() + 1).arg(what)
                    : what;
  }
  // This runs after errors too, so a failed read still leaves every table at least at its minimum
  // rows and the data unchanged.
  AfterRead();
  if (!fReadError.isEmpty()) fHost.ShowInformation(fReadError);
}

void TProgramData::ReadHead(TReadContext& in) {
  // The whole first line is the title; the numbers start on the next read.
  Title = in.r.ReadLine();
  NINC = in.Int();
  LSO = in.Int();
  SetUnits(in.Int());
}

void TProgramData::ReadCurrent(TReadContext& in) {
  ReadHead(in);
  METHODTZ = in.Int();
  METHODQW = in.Int();
  UserTz = METHODTZ == 2;
  UserQw = METHODQW == 2;
  // Layers are read only when the t-z curves or the q-w curve are not user-given. Write applies
  // the same rule.
  METHOD = UserTz && UserQw ? 1 : 2;
  CircPile = METHOD == 2;
  if (METHODTZ == 2) ReadTzCurves(in);
  if (METHODQW == 2) ReadQwCurve(in);
  if (METHOD == 2) ReadLayers(in, false);
  ReadAE(in);
  ReadTail(in, true);
}

void TProgramData::ReadOlder(TReadContext& in, int version) {
  ReadHead(in);
  // Older files have one method value. Only METHOD 1 sets the user-curve flags, and its q-w curve
  // follows the AE table.
  METHOD = in.Int();
  CircPile = METHOD == 2;
  if (METHOD == 1) {
    UserTz = true;
    UserQw = true;
    ReadTzCurves(in);
  }
  if (METHOD == 2) ReadLayers(in, true);
  ReadAE(in);
  if (METHOD == 1) ReadQwCurve(in);
  // Of the older formats only ".vx3d" carries the factor blocks.
  ReadTail(in, version == kFormatVx3d);
}

void TProgramData::ReadTzCurves(TReadContext& in) {
  TGridTableBase& depths = Named(fHost, "TblTZDepth2");
  // Each curve header has three words: number, depth and point count.
  depths.SetRowCount(in.Count(3));
  for (int i = 0; i < depths.RowCount(); ++i) {
    in.Int();  // curve number
    depths.SetFloatValue(0, i, in.Float());
    const int points = in.Count(2);
    // The curve's points go into the nested table of column 1 of that depth row.
    in.Rows(Nested(depths, 1, i), points, {0, 1});
  }
}

void TProgramData::ReadQwCurve(TReadContext& in) {
  in.CountedRows(Named(fHost, "TblQwcurve2"), {0, 1});
}

void TProgramData::ReadLayers(TReadContext& in, bool sixValueLines) {
  TGridTableBase& layers = Named(fHost, "D2");
  // All layer headers come first; the data lines of every layer follow in a second pass, in the
  // same order.
  layers.SetRowCount(in.Count(4));
  for (int i = 0; i < layers.RowCount(); ++i) {
    in.Int();  // layer number
    const int soilType = in.Int();
    // The type is checked before it is stored, since kLayerLineColumns and the clay test only
    // cover 1..6.
    if (soilType < 1 || soilType > kSoilTypeCount)
      throw ESoilTypeError(QStringLiteral("The soil type of layer %1 is %2; it must be between 1 and 6.")
                               .arg(i + 1)
                               .arg(soilType)
                               .toStdString());
    layers.SetIntValue(0, i, soilType);
    // The top depth is not kept; Write rebuilds it from the bottom of the layer above.
    in.Float();  // top: the bottom of the layer above
    layers.SetFloatValue(1, i, in.Float());
    TGridTableBase& data = Nested(layers, 2, i);
    data.SetID(i + 1);
    data.SetRowCount(data.MinRows());
  }
  for (int i = 0; i < layers.RowCount(); ++i) {
    const int soilType = layers.GetIntValue(0, i);
    const bool clay = IsClay(soilType);
    TGridTableBase& data = Nested(layers, 2, i);
    data.SetID(i + 1);
    // Each layer has exactly MinRows data lines, the same count Write produces.
    data.SetRowCount(data.MinRows());
    for (int r = 0; r < data.RowCount(); ++r) {
      // Columns 5 and 6 are zeroed first so that only types 5 and 6 keep nonzero values.
      data.SetFloatValue(5, r, 0);
      data.SetFloatValue(6, r, 0);
      data.SetFloatValue(0, r, in.Float());  // unit weight
      if (clay) {
        data.SetFloatValue(1, r, in.Float());  // undrained shear strength
        in.Float();                            // friction angle
        data.SetFloatValue(2, r, in.Float());  // e50
        // A nine-word line carries the value that belongs to the other soil group at this
        // position; it is read and dropped.
        if (!sixValueLines && in.r.CurrentLineWordCount() == kLayerPositions) in.Float();
        data.SetFloatValue(3, r, 0);
        data.SetFloatValue(4, r, 0);
      } else {
        in.Float();  // undrained shear strength
        data.SetFloatValue(1, r, 0);
        data.SetFloatValue(2, r, 0);
        data.SetFloatValue(3, r, in.Float());  // friction angle
        if (!sixValueLines && in.r.CurrentLineWordCount() == kLayerPositions) in.Float();  // e50
        data.SetFloatValue(4, r, in.Float());  // blow count
      }
      // Current lines always carry the two API values, but they are stored only for soil types 5
      // and 6. Six-value older lines have neither.
      if (!sixValueLines) {
        const long double zPeak = in.Float();
        const long double tRes = in.Float();
        if (soilType == 5 || soilType == 6) {
          data.SetFloatValue(5, r, zPeak);
          data.SetFloatValue(6, r, tRes);
        }
      }
      data.SetFloatValue(7, r, in.Float());  // ultimate side friction
      data.SetFloatValue(8, r, in.Float());  // ultimate tip resistance
    }
  }
}

void TProgramData::ReadAE(TReadContext& in) {
  // The file has AE before depth, so column 1 is filled first; Write uses the same order.
  in.CountedRows(Named(fHost, "TblAE2"), {1, 0});  // AE first, then depth
}

void TProgramData::ReadTail(TReadContext& in, bool withFactors) {
  Tolerance = in.Float();
  PLength = in.Float();
  HeadCoord = 0;
  // The head coordinate is optional. A four-word line leaves it 0, but Write always writes five
  // words.
  if (in.r.CurrentLineWordCount() == 5) HeadCoord = in.Float();
  OD = in.Float();
  Tiparea = in.Float();

  TGridTableBase& tipMove = Named(fHost, "TblTipMove");
  in.CountedRows(tipMove, {0});
  UseTipmove = tipMove.RowCount() >= 1;
  Ntipmove = UseTipmove ? 1 : 0;

  TGridTableBase& topLoad = Named(fHost, "TblTopload");
  in.CountedRows(topLoad, {0});
  UseTopload = topLoad.RowCount() >= 1;
  Ntopload = UseTopload ? 1 : 0;

  Nloadmethod = 0;
  if (UseTipmove) Nloadmethod = 1;
  // When both blocks have rows, top load wins: Nloadmethod becomes 2 and the tip-move flags are
  // cleared.
  if (UseTopload) {
    Nloadmethod = 2;
    Ntipmove = 0;
    UseTipmove = false;
  }

  TGridTableBase& settlement = Named(fHost, "TblSettlement2");
  in.CountedRows(settlement, {0, 1});
  downdrag = settlement.RowCount() > 0 ? 1 : 0;

  // Files without factors end after the settlement block.
  if (!withFactors) return;
  ModTZ = in.Int();
  // USETZFactor is set only when the factor block is present.
  if (ModTZ > 0) {
    TGridTableBase& factors = Named(fHost, "TblTZFactors2");
    in.CountedRows(factors, {0, 1, 2});
    USETZFactor = factors.RowCount() >= 1;
  }
  ModQw = in.Int();
  if (ModQw == 1) {
    QFactor = in.Float();
    wFactor = in.Float();
  }
}

void TProgramData::AfterRead() {
  // Tables are only grown, never shrunk, and a read that reached the end still leaves the data
  // marked unchanged.
  for (TGridTableBase* table : fHost.Tables().All())
    if (table->RowCount() < table->MinRows()) table->SetRowCount(table->MinRows());
  fHost.SetDataChanged(false);
}

// ---- Writing -------------------------------------------------------------------------------

QByteArray TProgramData::Write() {
  // The two flags are derived from Nloadmethod so at most one load block is written. For example,
  // 2 writes " 0" for tip movement and then the top-load rows.
  switch (Nloadmethod) {
    case 1: Ntipmove = 1; Ntopload = 0; break;
    case 2: Ntipmove = 0; Ntopload = 1; break;
    default: Ntipmove = 0; Ntopload = 0; break;
  }

  TRecordWriter out;
  QString title = Title;
  // Line breaks become blanks because ReadHead takes the title from a single line.
  title.replace(u'\r', u' ').replace(u'\n', u' ');
  out.Line(EncodeCp1252(title));
  out.Line(std::to_string(NINC) + ' ' + std::to_string(LSO) + ' ' + std::to_string(fUnits));

  METHODTZ = UserTz ? 2 : 1;
  METHODQW = UserQw ? 2 : 1;
  // This line ends with a blank after METHODQW.
  out.Line(std::to_string(METHODTZ) + ' ' + std::to_string(METHODQW) + ' ');
  METHOD = UserTz && UserQw ? 1 : 2;

  if (METHODTZ == 2) {
    TGridTableBase& depths = Named(fHost, "TblTZDepth2");
    out.Int(depths.RowCount());
    for (int i = 0; i < depths.RowCount(); ++i) {
      TGridTableBase& curve = Nested(depths, 1, i);
      // Curve header: 1-based number, depth and point count, the three words ReadTzCurves expects.
      out.Line(std::to_string(i + 1) + ' ' + Cell(depths, 0, i) + ' ' +
               std::to_string(curve.RowCount()));
      for (int j = 0; j < curve.RowCount(); ++j) out.Line(RowLine(curve, j, {0, 1}));
    }
  }
  if (METHODQW == 2) WriteRows(out, Named(fHost, "TblQwcurve2"), {0, 1});

  if (METHOD == 2) {
    TGridTableBase& layers = Named(fHost, "D2");
    out.Int(layers.RowCount());
    for (int i = 0; i < layers.RowCount(); ++i) {
      // A layer's top is the bottom of the layer above; the first layer starts at "0.0".
      const std::string top =
          i == 0 ? std::string("0.0") : Depth(layers.GetFloatValue(1, i - 1), CellName(layers, 1, i - 1));
      out.Line(std::to_string(i + 1) + ' ' + std::to_string(layers.GetIntValue(0, i)) + ' ' + top +
               ' ' + Depth(layers.GetFloatValue(1, i), CellName(layers, 1, i)));
    }
    for (int i = 0; i < layers.RowCount(); ++i) {
      const int soilType = layers.GetIntValue(0, i);
      TGridTableBase* data = layers.GetNestedTable(2, i);
      if (!data || soilType < 1 || soilType > kSoilTypeCount) continue;
      data->SetID(i + 1);
      // Rows are reset to MinRows before writing, so each layer writes the number of lines the
      // reader expects.
      data->SetRowCount(data->MinRows());
      const int* columns = kLayerLineColumns[soilType - 1];
      for (int r = 0; r < data->RowCount(); ++r) {
        std::string line;
        for (int k = 0; k < kLayerPositions; ++k) {
          if (columns[k] < 0) {
            // A placeholder brings its own blanks, so it needs no separator after it.
            line += "0.0  ";
          } else {
            line += Cell(*data, columns[k], r);
            // No blank follows the ninth value.
            if (k + 1 < kLayerPositions) line += ' ';
          }
        }
        out.Line(line);
      }
    }
  }

  WriteRows(out, Named(fHost, "TblAE2"), {1, 0});
  out.Line(Num(Tolerance, QStringLiteral("the tolerance")) + ' ' +
           Num(PLength, QStringLiteral("the pile length")) + ' ' +
           Num(HeadCoord, QStringLiteral("the pile head coordinate")) + ' ' +
           Num(OD, QStringLiteral("the outer diameter")) + ' ' +
           Num(Tiparea, QStringLiteral("the tip area")));

  // A nonzero block writes its count line, which also serves as its switch for the reader.
  if (Ntipmove == 0)
    out.Line(kSwitchOff);
  else
    WriteRows(out, Named(fHost, "TblTipMove"), {0});
  if (Ntopload == 0)
    out.Line(kSwitchOff);
  else
    WriteRows(out, Named(fHost, "TblTopload"), {0});
  if (downdrag == 0)
    out.Line(kSwitchOff);
  else
    WriteRows(out, Named(fHost, "TblSettlement2"), {0, 1});
  if (ModTZ > 0) {
    // " 1" is written for any ModTZ above 0; ReadTail accepts any positive value.
    out.Line(kSwitchOn);
    WriteRows(out, Named(fHost, "TblTZFactors2"), {0, 1, 2});
  } else {
    out.Line(kSwitchOff);
  }
  if (ModQw == 1) {
    out.Line(kSwitchOn);
    out.Line(Num(QFactor, QStringLiteral("the Q-multiplier")) + ' ' +
             Num(wFactor, QStringLiteral("the w-multiplier")));
  } else {
    out.Line(kSwitchOff);
  }
  return out.Bytes();
}

void TProgramData::Save() {
  // Write runs first, so a non-finite value throws before the file is touched.
  const QByteArray bytes = Write();

  QSaveFile file(FileName);
  // Open, short write and commit failures all throw; without a commit QSaveFile leaves the old
  // file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw EProjectWriteError(QStringLiteral("Cannot write the file %1.\r%2")
                                 .arg(FileName, file.errorString())
                                 .toStdString());
  }

  GRLfilename = ChangeFileExt(FileName, QStringLiteral(".gwi"));
  bool gwiExists = QFileInfo::exists(GRLfilename);
  // A missing companion file is created empty; an existing one is left untouched.
  if (!gwiExists) {
    QFile gwi(GRLfilename);
    gwiExists = gwi.open(QIODevice::WriteOnly);
  }
  // The data is marked saved before any ".gwi" error is thrown, since the project file itself was
  // written.
  fHost.SetDataChanged(false);
  if (!gwiExists)
    throw EProjectWriteError(
        QStringLiteral("The project was saved, but the file %1 could not be created.")
            .arg(GRLfilename)
            .toStdString());
}

}  // namespace vx::project
