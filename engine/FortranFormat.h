// Fixed-column record formatting driven by edit descriptors, and list-directed output.
// Records end in CR LF. The decimal separator is always "." whatever the locale.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vx::engine {

// One output item: integer, real or text.
using FValue = std::variant<int32_t, float, std::string>;
using FValues = std::vector<FValue>;

// Formats `values` with a descriptor list such as "(1X, F6.1, 8X, 2(1PE10.3, 2X), 'TEXT', /)".
// Supports nX, quoted text ('..' or "..", a doubled quote stands for one), /, Aw and A (cut or
// blank-padded on the right), Iw and Iw.m, Fw.d, Ew.d, kP scale factors (1PEw.d), groups k(...).
// Numbers are rounded from the float's exact value, halves away from zero; "." always.
// - A value that does not fit its field is w asterisks (the optional "0" before the point of
//   "0.5" or "0.123E+03" is dropped first, as Fortran allows).
// - A value that rounds to zero prints without a minus sign.
// - The scale factor stays in force for the rest of the list and shifts E fields only; F fields
//   always show the value itself.
// - Exponents beyond 99 (impossible for float) would print as "+123" without the letter.
// - NaN and infinities print as "NaN", "Inf"/"Infinity" right-justified.
// - When the values run out, output goes on up to the next data descriptor or the end of the
//   list; when the list ends while values remain, the whole list restarts on a new record.
// Returns the records, each followed by "\r\n". Throws std::invalid_argument on a malformed
// descriptor list or a value of the wrong kind for its descriptor (int for I, float for F and E,
// text for A).
std::string FormatRecords(std::string_view format, const FValues& values = {});

// List-directed output: one blank, then the values separated by blanks, then "\r\n".
// Texts are written as they are; no values gives an empty record.
std::string FormatList(const FValues& values = {});

// A sequential formatted output file (report, plot file). Write errors are remembered.
class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens for writing. The file is truncated only when the first record is written, so a
  // run that writes nothing leaves an existing file as it was.
  bool Open(const std::string& path);
  bool IsOpen() const;
  void Write(std::string_view format, const FValues& values = {});
  void List(const FValues& values = {});
  void Raw(std::string_view text);  // appended as it is
  void Close();
  bool Failed() const;

 private:
  void Emit(std::string_view text);
  void Flush();
  static constexpr size_t kBufferSize = 1 << 18;
  std::string path_;
  std::string buffer_;
  std::FILE* file_ = nullptr;
  bool open_ = false;
  bool failed_ = false;
};

}  // namespace vx::engine
