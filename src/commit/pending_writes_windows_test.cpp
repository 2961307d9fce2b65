// What only Windows has in a commit: a target that another program holds without sharing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <string>
#include <thread>

#include "commit/pending_writes.hpp"
#include "files/file_error.hpp"
#include "files/line_file.hpp"
#include "support/temp_dir.hpp"

namespace {

// A commit first makes sure of every target it replaces: one that another program holds
// without sharing its deletion, for longer than a rename is tried again, stops the commit
// before its first rename, naming the file, with no file put in place and no journal left; a
// hold of a moment only delays it.
TEST(WindowsCommitTest, ACommitStopsBeforeItsFirstRenameWhileATargetIsHeld) {
  ScopedTempDir dir;
  const auto openAsReader = [] {
    return ::CreateFileW(L"NOVLST.0", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  // Writes both files as a run does and commits them; gives the commit's error.
  const auto commitBoth = [](std::string& message) {
    PendingWrites writes("NOVLST.JNL");
    for (const char* name : {"YESTERDA.0", "NOVLST.0"}) {
      LineFile file;
      file.bindOwnFile(name, &writes);
      file.openWrite();
      file.writeLine("new");
      file.close();
    }
    try {
      writes.commit();
    } catch (const FileError& error) {
      message = error.what();
      return error.code();
    }
    return 0;
  };
  writeFile("YESTERDA.0", "old\r\n");
  writeFile("NOVLST.0", "old\r\n");
  const HANDLE staying = openAsReader();
  ASSERT_NE(staying, INVALID_HANDLE_VALUE);
  std::string message;
  EXPECT_EQ(commitBoth(message), EACCES);
  ::CloseHandle(staying);
  EXPECT_EQ(message.rfind("error 13: cannot replace NOVLST.0 (", 0), 0u) << message;
  EXPECT_EQ(readFile("YESTERDA.0"), "old\r\n");
  EXPECT_EQ(readFile("NOVLST.0"), "old\r\n");
  EXPECT_EQ(listDirectory("."), "NOVLST.0 YESTERDA.0 ");

  const HANDLE brief = openAsReader();
  ASSERT_NE(brief, INVALID_HANDLE_VALUE);
  std::thread reader([brief] {
    ::Sleep(300);
    ::CloseHandle(brief);
  });
  EXPECT_EQ(commitBoth(message), 0) << message;
  reader.join();
  EXPECT_EQ(readFile("YESTERDA.0"), "new\r\n");
  EXPECT_EQ(readFile("NOVLST.0"), "new\r\n");
  EXPECT_EQ(listDirectory("."), "NOVLST.0 YESTERDA.0 ");
}

}  // namespace
