// The lock of a working directory on Windows: a hidden NOVLST.LCK that goes with the lock, and
// what a run says of one it cannot open.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commit/leftover_temporaries.hpp"
#include "commit/run_lock.hpp"
#include "files/file_error.hpp"
#include "platform/platform.hpp"
#include "support/file_error_code.hpp"
#include "support/novlst_run.hpp"
#include "support/one_conference_board.hpp"
#include "support/temp_dir.hpp"

namespace {

TEST(WindowsLockTest, TheLockFileIsHiddenIsNoLeftoverAndGoesWithTheLock) {
  ScopedTempDir dir;
  {
    RunLock lock;
    std::vector<std::string> names;
    ASSERT_EQ(platform::listDirectory(".", names), 0);
    ASSERT_EQ(names, std::vector<std::string>{"NOVLST.LCK"});
    EXPECT_FALSE(isLeftoverTemporary(names[0]));
    const DWORD attributes = ::GetFileAttributesW(L"NOVLST.LCK");
    // Marked for deletion, the file cannot even be asked for its attributes any more.
    EXPECT_TRUE(attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_HIDDEN));
    removeLeftoverTemporaries();
    EXPECT_EQ(errorCodeOf([] { RunLock second; }), FileError::kLocked);
  }
  EXPECT_EQ(listDirectory("."), "");
  // A lock file that was left (its holder ended before it could mark it) locks nothing.
  writeFile("NOVLST.LCK", "");
  {
    RunLock lock;
    EXPECT_EQ(errorCodeOf([] { RunLock second; }), FileError::kLocked);
  }
  EXPECT_EQ(listDirectory("."), "");
}

// Only another run gives 11, which says to wait; a NOVLST.LCK that no run can open (a
// directory, a read-only file) ends every run with the system's code and what is wrong, until
// the sysop mends it, and then the lock works again.
TEST(WindowsLockTest, ALockFileNoRunCanOpenIsReportedForWhatItIs) {
  ScopedTempDir dir;
  const struct {
    const char* what;
    std::function<void()> make;
    std::function<void()> mend;
    int code;
    const char* message;
  } rows[] = {
      {"a directory", [] { std::filesystem::create_directory("NOVLST.LCK"); },
       [] { std::filesystem::remove("NOVLST.LCK"); }, EISDIR,
       "error 21: cannot lock the working directory (NOVLST.LCK is a directory)"},
      {"read-only",
       [] {
         writeFile("NOVLST.LCK", "");
         ::SetFileAttributesW(L"NOVLST.LCK", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
       },
       [] {
         ::SetFileAttributesW(L"NOVLST.LCK", FILE_ATTRIBUTE_NORMAL);
         std::filesystem::remove("NOVLST.LCK");
       },
       EACCES, "error 13: cannot lock the working directory (NOVLST.LCK is read-only)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    row.make();
    try {
      RunLock lock;
      ADD_FAILURE() << "locked";
    } catch (const FileError& error) {
      EXPECT_EQ(error.code(), row.code);
      EXPECT_EQ(std::string(error.what()), row.message);
    }
    row.mend();
    EXPECT_EQ(errorCodeOf([] { RunLock lock; }), 0);
  }
}

// A whole run in a directory whose NOVLST.LCK is a directory: the error on standard error,
// nothing read or written; with the lock file's name free again the run goes through.
TEST(WindowsLockTest, ARunEndsWithTheLockFilesProblemAndTouchesNothing) {
  ScopedTempDir dir;
  writeOneConferenceBoard();
  std::filesystem::create_directory("NOVLST.LCK");
  const auto before = snapshot();
  const ProcessResult refused = runBinary({"--date", "2026-03-05"});
  EXPECT_EQ(refused.status, EISDIR);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "novlst: error 21: cannot lock the working directory (NOVLST.LCK is a directory)\n");
  EXPECT_EQ(snapshot(), before);
  std::filesystem::remove("NOVLST.LCK");
  EXPECT_EQ(runBinary({"--date", "2026-03-05"}).status, 0);
  EXPECT_NE(readFile("NOVLST.0"), "");
}

}  // namespace
