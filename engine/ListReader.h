// List-directed input over the records of a text file: each read statement starts at a new
// record; values are separated by blanks or commas (a slash ends the statement); a statement
// that needs more values than the record holds continues on the following records; values left
// over on a record are skipped by the next statement. Lines may end in CR LF or LF.
#pragma once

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

  // Read the next value of the current statement. On failure they return false and set
  // Error() to a message naming the record number and the offending text (or the end of file).
  bool ReadInt(int32_t& value);
  bool ReadFloat(float& value);
  bool ReadWord(std::string& value);  // free-format text: up to blank, comma or slash; quotes kept whole

  // Whole-record text read as its own statement: the next record, cut or blank-padded to `width`.
  // Returns false at the end of the file.
  bool ReadRecordText(std::string& value, size_t width);

  int32_t RecordNumber() const;  // 1-based number of the record last read from
  bool AtEnd() const;
  const std::string& Error() const { return error_; }

 private:
  std::vector<std::string> records_;
  size_t record_ = 0;      // index of the current record
  size_t pos_ = 0;         // position inside it
  bool started_ = false;   // a statement has used the current record
  bool statementEnded_ = false;  // a slash ended the current statement
  std::string error_;
};

}  // namespace vx::engine
