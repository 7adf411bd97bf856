// List-directed input over the records of a text file: each read statement starts at a new
// record; values are separated by blanks or commas (a slash ends the statement); a statement
// that needs more values than the record holds continues on the following records; values left
// over on a record are skipped by the next statement. Lines may end in CR LF or LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx::engine {

class ListReader {
 public:
  ListReader() = default;
  explicit ListReader(std::string text);
  bool Open(const std::string& path);  // false when the file cannot be read

  // Starts a new read statement: the next value comes from the record after the one the
  // previous statement used (the first statement starts at record 1).
  void BeginStatement();

  // Read the next value of the current statement (a statement starts by itself when none is in
  // progress). On failure they return false and set Error() to a message naming the record
  // number and the offending text (or the end of file). A null value (",,", "r*") or a value
  // after a slash leaves `value` unchanged and counts as read. "r*c" repeats c r times.
  // Reals take Fortran forms: 1, -1.5, .5, 1., 1E5, 1.5e-3, +2, 1.0D0, 1.5-3.
  bool ReadInt(int32_t& value);
  bool ReadFloat(float& value);
  bool ReadWord(std::string& value);  // free-format text: up to blank, comma or slash; quotes kept whole

  // Whole-record text read as its own statement: the next record, cut or blank-padded to `width`
  // (std::string::npos: the record as it is). Returns false at the end of the file.
  bool ReadRecordText(std::string& value, size_t width);

  // The values the current statement left unread on the last record it used (separators
  // before them removed); empty when it read everything, ended with a slash, or none is in
  // progress. A data file that holds more values than its reader takes is often a sign of a
  // mistyped value ("24,5" reads as two values).
  std::string Leftover() const;

  int32_t RecordNumber() const;  // 1-based number of the record last read from
  bool AtEnd() const;            // no record is left for a new statement
  const std::string& Error() const { return error_; }

 private:
  enum class Tok { Value, Null, End, Error };
  struct Token {
    Tok kind = Tok::End;
    std::string text;
    bool quoted = false;
    size_t record = 0;
  };
  void EnsureStatement();
  Token NextToken();
  bool ScanValue(Token& t);
  bool Fail(const std::string& message);
  std::string Where(size_t record) const;

  std::vector<std::string> records_;
  size_t record_ = 0;      // index of the current record
  size_t pos_ = 0;         // position inside it
  size_t next_ = 0;        // record at which the next statement starts
  bool started_ = false;   // a statement is in progress
  bool statementEnded_ = false;  // a slash ended the current statement
  bool commaPending_ = false;    // the last separator was a comma (a further one gives a null)
  int64_t repeatLeft_ = 0;       // further copies of a repeated value "r*c"
  Token repeat_;
  std::string error_;
};

}  // namespace vx::engine
