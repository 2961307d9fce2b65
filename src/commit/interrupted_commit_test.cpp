// Completing a commit that a run was cut off in: the renames still to make are made in
// order, those made already are passed over, and a rename that fails again leaves the
// journal for the run after.
#include "commit/interrupted_commit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "commit/commit_journal.hpp"
#include "files/console.hpp"
#include "support/console_capture.hpp"
#include "support/file_error_code.hpp"
#include "support/temp_dir.hpp"

namespace {

// What reportInterruptedCommit() shows on the console.
std::string reportedInterruptedCommit() {
  ConsoleCapture console;
  reportInterruptedCommit();
  return console.take();
}

const char* const kYesterdayTemporary = ".YESTERDA.0.novlst-a8Xk2Q";
const char* const kRecordTemporary = ".RECORD.0.novlst-a8Xk2Q";
const char* const kBulletinTemporary = ".NOVLST.0.novlst-a8Xk2Q";

// A run killed after its first rename: YESTERDA.0 is new, RECORD.0 and NOVLST.0 wait.
void writeKilledCommit() {
  writeFile("YESTERDA.0", "new\r\n");
  writeFile("RECORD.0", "old\r\n");
  writeFile("NOVLST.0", "old\r\n");
  writeFile(kRecordTemporary, "new\r\n");
  writeFile(kBulletinTemporary, "new\r\n");
  writeFile(kJournalName, journalText({{kYesterdayTemporary, "YESTERDA.0"},
                                       {kRecordTemporary, "RECORD.0"},
                                       {kBulletinTemporary, "NOVLST.0"}}));
}

TEST(InterruptedCommitTest, NoJournalIsNothingToDo) {
  ScopedTempDir dir;
  writeFile("RECORD.0", "old\r\n");
  completeInterruptedCommit();
  const std::string shown = reportedInterruptedCommit();
  EXPECT_EQ(shown, "");
  EXPECT_EQ(listDirectory("."), "RECORD.0 ");
}

TEST(InterruptedCommitTest, TheRenamesNotMadeAreMadeAndTheJournalGoes) {
  ScopedTempDir dir;
  writeKilledCommit();
  const std::string shown = reportedInterruptedCommit();
  EXPECT_EQ(shown,
            "NOVLST.JNL holds an interrupted commit: a run first puts 2 of its 3 files in place: "
            "RECORD.0, NOVLST.0.\n");
  EXPECT_EQ(readFile("RECORD.0"), "old\r\n");
  completeInterruptedCommit();
  for (const char* name : {"YESTERDA.0", "RECORD.0", "NOVLST.0"}) {
    EXPECT_EQ(readFile(name), "new\r\n") << name;
  }
  EXPECT_EQ(listDirectory("."), "NOVLST.0 RECORD.0 YESTERDA.0 ");
}

TEST(InterruptedCommitTest, ARenameThatFailsAgainLeavesTheJournal) {
  ScopedTempDir dir;
  writeKilledCommit();
  // NOVLST.0 became a directory with something in it: no file can be renamed over it.
  std::filesystem::remove("NOVLST.0");
  std::filesystem::create_directory("NOVLST.0");
  writeFile("NOVLST.0/INSIDE", "");
  EXPECT_EQ(errorCodeOf([] { completeInterruptedCommit(); }), EISDIR);
  EXPECT_EQ(readFile("RECORD.0"), "new\r\n");
  EXPECT_TRUE(fileExists(kJournalName));
  EXPECT_TRUE(fileExists(kBulletinTemporary));
  // Once the way is clear, the run after puts the rest in place.
  std::filesystem::remove_all("NOVLST.0");
  completeInterruptedCommit();
  EXPECT_EQ(readFile("NOVLST.0"), "new\r\n");
  EXPECT_EQ(listDirectory("."), "NOVLST.0 RECORD.0 YESTERDA.0 ");
}

// A journal that names a temporary file twice: its first rename puts the file in place, and
// the later one finds it done.
TEST(InterruptedCommitTest, ATemporaryNamedTwiceIsPutInPlaceOnce) {
  ScopedTempDir dir;
  writeFile("NOVLST.0", "old\r\n");
  writeFile(kBulletinTemporary, "new\r\n");
  writeFile(kJournalName,
            journalText({{kBulletinTemporary, "NOVLST.0"}, {kBulletinTemporary, "NOVLST.0"}}));
  completeInterruptedCommit();
  EXPECT_EQ(readFile("NOVLST.0"), "new\r\n");
  EXPECT_EQ(listDirectory("."), "NOVLST.0 ");
}

}  // namespace
