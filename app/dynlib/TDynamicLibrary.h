// Loads a shared library by file name (dlopen), finds an exported function (dlsym) and unloads
// it again (dlclose). No user interface: failures are exceptions derived from EDLLError, and the
// plain messages of the cases that do not throw go to a replaceable message callback.
//
// Error codes follow the Windows numbering that the program's messages show, synthesised from
// the loader's error text:
//   126  the library file is missing               -> message "Error Loading Library, error code = 126"
//   1157 a library it depends on is missing        -> EFileNotFoundError "Library could not be located"
//   127  an undefined symbol / entry not exported  -> message (load) or "Error Getting Function, ..." (find)
//   193  not a shared library (bad ELF, too short) -> message "Error Loading Library, error code = 193"
//   1114 any other load failure                    -> EInitError "Library failed to properly initialize"
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace vx::app {

class EDLLError : public std::runtime_error {
 public:
  EDLLError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
  int Code() const { return code_; }  // the Windows-style code, 0 when none applies

 private:
  int code_;
};

class EInitError : public EDLLError {
 public:
  using EDLLError::EDLLError;
};

class EFileNotFoundError : public EDLLError {
 public:
  using EDLLError::EDLLError;
};

class EDLLNotOpenError : public EDLLError {
 public:
  using EDLLError::EDLLError;
};

enum DllErrorCode : int {
  kErrorModNotFound = 126,
  kErrorProcNotFound = 127,
  kErrorBadExeFormat = 193,
  kErrorDllInitFailed = 1114,
  kErrorDllNotFound = 1157,
};

class TDynamicLibrary {
 public:
  using MessageFn = std::function<void(const std::string&)>;

  TDynamicLibrary();                                            // Create
  TDynamicLibrary(const std::string& fileName, bool createOpened);  // CreateFile
  ~TDynamicLibrary();                                           // Destroy: closes when loaded
  TDynamicLibrary(const TDynamicLibrary&) = delete;
  TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;

  const std::string& FileName() const { return fFileName; }
  void SetFileName(const std::string& fileName);  // closes a loaded library first
  bool IsOpen() const { return hLibModule != nullptr; }

  // Loads the library when not loaded. Throws EInitError (1114) or EFileNotFoundError (1157);
  // for other codes sends "Error Loading Library, error code = N" to the message callback and
  // returns with the library not loaded.
  void Open();
  void OpenFile(const std::string& fileName);

  // Address of an exported function. Throws EDLLNotOpenError "Library is not open" when not
  // loaded; when the name is not exported, sends "Error Getting Function, error code = 127" to
  // the message callback and returns null.
  void* FindProcedure(const std::string& procName);

  void Close();  // unloads when loaded

  // Where the plain messages go; the default writes them to standard error.
  void SetOnMessage(MessageFn fn) { OnMessage = std::move(fn); }

  int LastErrorCode() const { return lastCode_; }          // code of the last failure, 0 if none
  const std::string& LastErrorText() const { return lastText_; }  // the loader's own text

  // Maps a loader error text for `path` to the Windows-style code (see above).
  static int ErrorCodeFor(const std::string& path, const std::string& dlerrorText);

 private:
  void Message(const std::string& text) const;

  std::string fFileName;
  void* hLibModule = nullptr;
  MessageFn OnMessage;
  int lastCode_ = 0;
  std::string lastText_;
};

}  // namespace vx::app
