/*
 * Wraps dlopen, dlsym and dlclose for a single library file and maps the loader's error text to
 * the Windows-style codes. SetFileName, Open, OpenFile and Close keep the handle and the file name
 * in step: a handle only ever belongs to the current fFileName. Failures leave their code and text
 * in lastCode_ and lastText_. Depending on the code, a failure is then thrown or handed to
 * Message.
 */
#include "app/dynlib/TDynamicLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <iostream>

namespace vx::app {

TDynamicLibrary::TDynamicLibrary() = default;

TDynamicLibrary::TDynamicLibrary(const std::string& fileName, bool createOpened) {
  SetFileName(fileName);
  // An exception thrown by Open here leaves the object unbuilt, and no handle was acquired.
  if (createOpened) Open();
}

TDynamicLibrary::~TDynamicLibrary() { Close(); }

void TDynamicLibrary::SetFileName(const std::string& fileName) {
  // Unloading before the rename keeps the handle from ever belonging to a file name other than the
  // stored one.
  if (IsOpen()) Close();
  fFileName = fileName;
}

void TDynamicLibrary::Message(const std::string& text) const {
  if (OnMessage) {
    OnMessage(text);
  } else {
    std::cerr << text << '\n';
  }
}

// The checks run in order and the first match wins. A path that stat cannot find gives 126. If the
// file exists but "cannot open shared object file" is reported, the text is compared with the
// path: a text that starts with the path gives 126, and any other text (a missing dependency)
// gives 1157. Undefined symbols give 127, the ELF format texts give 193, and anything else gives
// 1114.
int TDynamicLibrary::ErrorCodeFor(const std::string& path, const std::string& e) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return kErrorModNotFound;
  if (e.find("cannot open shared object file") != std::string::npos)
    return e.rfind(path, 0) == 0 ? kErrorModNotFound : kErrorDllNotFound;
  if (e.find("undefined symbol") != std::string::npos) return kErrorProcNotFound;
  if (e.find("invalid ELF header") != std::string::npos || e.find("file too short") != std::string::npos ||
      e.find("not an ELF") != std::string::npos || e.find("wrong ELF class") != std::string::npos)
    return kErrorBadExeFormat;
  return kErrorDllInitFailed;
}

void TDynamicLibrary::Open() {
  if (IsOpen()) return;
  // A successful load after an earlier failure leaves code 0 and no text.
  lastCode_ = 0;
  lastText_.clear();
  dlerror();  // clear a stale error
  // RTLD_LOCAL keeps the library's symbols to itself; RTLD_NOW reports undefined symbols here.
  hLibModule = dlopen(fFileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (hLibModule) return;
  const char* e = dlerror();
  lastText_ = e ? e : "unknown error";
  lastCode_ = ErrorCodeFor(fFileName, lastText_);
  // The loader's text goes to standard error for every failure, whether or not it is thrown
  // afterwards.
  std::cerr << "dlopen: " << lastText_ << '\n';
  switch (lastCode_) {
    case kErrorDllInitFailed:
      throw EInitError("Library failed to properly initialize", lastCode_);
    case kErrorDllNotFound:
      throw EFileNotFoundError("Library could not be located", lastCode_);
    default:
      Message("Error Loading Library, error code = " + std::to_string(lastCode_));
  }
}

void TDynamicLibrary::OpenFile(const std::string& fileName) {
  SetFileName(fileName);
  Open();
}

void* TDynamicLibrary::FindProcedure(const std::string& procName) {
  if (!IsOpen()) throw EDLLNotOpenError("Library is not open", 0);
  // A symbol's address may itself be null, so success is decided by dlerror, which is cleared just
  // before the lookup; a null address without an error still counts as failure.
  dlerror();
  void* p = dlsym(hLibModule, procName.c_str());
  const char* e = dlerror();
  if (p && !e) return p;
  lastCode_ = kErrorProcNotFound;
  lastText_ = e ? e : "symbol is null";
  Message("Error Getting Function, error code = " + std::to_string(lastCode_));
  return nullptr;
}

void TDynamicLibrary::Close() {
  if (!hLibModule) return;
  dlclose(hLibModule);
  // The last error code and text are left as they were.
  hLibModule = nullptr;
}

}  // namespace vx::app
