/*
 * Tests the wrapper around the platform's dynamic loader: opening a library by file name, looking
 * up the IVORNEX entry, closing so that the library really leaves the process, and what each kind
 * of load failure reports. Successful opens and lookups send no message. Most failures send one
 * message through the callback and record a code, while two cases throw instead: a lookup on an
 * unopened library and a missing dependency. The fixture entry keeps static state, so a call after
 * a reload shows whether the old copy was unloaded.
 */
#include "app/dynlib/TDynamicLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vx::app;

namespace {

using Entry = int (*)(int, int);

// Maps a fixture name to its file, e.g. "vxfix_ok" becomes VX_FIXTURE_DIR + "/libvxfix_ok.so".
std::string Fixture(const std::string& name) { return std::string(VX_FIXTURE_DIR) + "/lib" + name + ".so"; }

// Collects every message the library reports, so an empty vector proves nothing was reported.
struct Recorder {
  std::vector<std::string> messages;
  TDynamicLibrary::MessageFn Fn() {
    return [this](const std::string& m) { messages.push_back(m); };
  }
};

TEST(TDynamicLibrary, LoadsFindsCallsAndReallyUnloads) {
  const std::string path = Fixture("vxfix_ok");
  Recorder rec;
  TDynamicLibrary lib;
  lib.SetOnMessage(rec.Fn());
  EXPECT_FALSE(lib.IsOpen());
  lib.OpenFile(path);
  ASSERT_TRUE(lib.IsOpen());
  auto entry = reinterpret_cast<Entry>(lib.FindProcedure("IVORNEX"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(4, 5), 1045);
  // The same arguments give 1000 more on the second call, so the entry keeps a count in static
  // state.
  EXPECT_EQ(entry(4, 5), 2045);
  lib.Close();
  EXPECT_FALSE(lib.IsOpen());
  // RTLD_NOLOAD only returns a handle for a library already in the process, so nullptr proves
  // Close unloaded it.
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);  // gone from the process

  // A fresh load starts from fresh static state.
  lib.Open();
  // Open reloads the file named by the earlier OpenFile; getting 1045 again shows the static state
  // started over.
  entry = reinterpret_cast<Entry>(lib.FindProcedure("IVORNEX"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(4, 5), 1045);
  // Setting the file name closes the loaded library first.
  lib.SetFileName(Fixture("vxfix_nosym"));
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_TRUE(rec.messages.empty());
}

TEST(TDynamicLibrary, CreateFileOpensAndDestroyCloses) {
  const std::string path = Fixture("vxfix_ok");
  {
    // The second argument opens at construction; leaving the block runs the destructor, which
    // closes.
    TDynamicLibrary lib(path, true);
    EXPECT_TRUE(lib.IsOpen());
    EXPECT_EQ(lib.FileName(), path);
  }
  EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  TDynamicLibrary notOpened(path, false);
  EXPECT_FALSE(notOpened.IsOpen());
  // The try below checks the text of the same throw through the EDLLError base class.
  EXPECT_THROW(notOpened.FindProcedure("IVORNEX"), EDLLNotOpenError);
  try {
    notOpened.FindProcedure("IVORNEX");
  } catch (const EDLLError& e) {
    EXPECT_STREQ(e.what(), "Library is not open");
  }
}

TEST(TDynamicLibrary, MissingEntryIsReportedWithCode127) {
  Recorder rec;
  TDynamicLibrary lib;
  lib.SetOnMessage(rec.Fn());
  lib.OpenFile(Fixture("vxfix_nosym"));
  ASSERT_TRUE(lib.IsOpen());
  // A missing entry returns nullptr without throwing, and its code stays available afterwards.
  EXPECT_EQ(lib.FindProcedure("IVORNEX"), nullptr);
  EXPECT_EQ(rec.messages, std::vector<std::string>{"Error Getting Function, error code = 127"});
  EXPECT_EQ(lib.LastErrorCode(), 127);
}

// Failures that only report a code: the library stays unloaded and no exception is thrown.
TEST(TDynamicLibrary, LoadFailuresReportTheirCodes) {
  // Each path is paired with the code its load must report: a missing file, a library with an
  // unresolved symbol, and two files that are not loadable libraries.
  struct Case {
    std::string path;
    int code;
  } cases[] = {
      {std::string(VX_FIXTURE_DIR) + "/libvxfix_does_not_exist.so", 126},
      {Fixture("vxfix_undefsym"), 127},
      {Fixture("vxfix_short"), 193},
      {Fixture("vxfix_text"), 193},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Recorder rec;
    TDynamicLibrary lib;
    lib.SetOnMessage(rec.Fn());
    EXPECT_NO_THROW(lib.OpenFile(c.path));
    EXPECT_FALSE(lib.IsOpen());
    EXPECT_EQ(lib.LastErrorCode(), c.code);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Error Loading Library, error code = " + std::to_string(c.code)});
    EXPECT_FALSE(lib.LastErrorText().empty());
    // The program's sequence: the entry is asked for next, which throws because nothing is loaded.
    EXPECT_THROW(lib.FindProcedure("IVORNEX"), EDLLNotOpenError);
  }
}

// Unlike the failures above, a missing dependency throws, carries code 1157 and sends no message.
TEST(TDynamicLibrary, MissingDependencyThrowsFileNotFound) {
  Recorder rec;
  TDynamicLibrary lib;
  lib.SetOnMessage(rec.Fn());
  try {
    lib.OpenFile(Fixture("vxfix_needsdep"));
    FAIL() << "no exception";
  } catch (const EFileNotFoundError& e) {
    EXPECT_STREQ(e.what(), "Library could not be located");
    EXPECT_EQ(e.Code(), 1157);
  }
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_TRUE(rec.messages.empty());
}

TEST(TDynamicLibrary, ErrorCodeMapping) {
  const std::string self = std::string(VX_FIXTURE_DIR) + "/libvxfix_ok.so";  // exists
  // A path that does not exist gives 126 whatever the text; otherwise the text decides: "cannot
  // open" for the file itself 126, for another file 1157, undefined symbol 127, invalid ELF header
  // 193, anything else 1114.
  EXPECT_EQ(TDynamicLibrary::ErrorCodeFor("/no/such/lib.so", "anything"), 126);
  EXPECT_EQ(TDynamicLibrary::ErrorCodeFor(self, self + ": cannot open shared object file: Permission denied"), 126);
  EXPECT_EQ(TDynamicLibrary::ErrorCodeFor(self, "libdep.so: cannot open shared object file: No such file"), 1157);
  EXPECT_EQ(TDynamicLibrary::ErrorCodeFor(self, self + ": undefined symbol: foo"), 127);
  EXPECT_EQ(TDynamicLibrary::ErrorCodeFor(self, self + ": invalid ELF header"), 193);
  EXPECT_EQ(TDynamicLibrary::ErrorCodeFor(self, self + ": something unexpected"), 1114);
}

TEST(TDynamicLibrary, TheEngineExportsItsEntry) {
  TDynamicLibrary lib(std::string(VX_BIN_DIR) + "/libVORNEX2021_DLL.so", true);
  ASSERT_TRUE(lib.IsOpen());
  auto entry = reinterpret_cast<Entry>(lib.FindProcedure("IVORNEX"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(3, 5), 1);  // wrong mode: returns at once, touches no file
}

}  // namespace
