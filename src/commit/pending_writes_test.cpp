// The run's pending writes: files held back until the commit, read back within the run, put
// in place together, and dropped whole when the commit never comes or a rename fails.
#include "commit/pending_writes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "commit/commit_journal.hpp"
#include "files/file_error.hpp"
#include "files/line_file.hpp"
#include "support/file_error_code.hpp"
#include "support/line_file_io.hpp"
#include "support/temp_dir.hpp"

namespace {

// The temporary files in the working directory, which are hidden ones.
int temporaryFiles() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (utf8Name(entry.path())[0] == '.') ++count;
  }
  return count;
}

TEST(PendingWritesTest, FilesWaitForTheCommitAndReadBackAsWritten) {
  ScopedTempDir dir;
  writeFile("OLD.TXT", "old\r\n");
  PendingWrites writes;
  writeLines("OLD.TXT", "new", &writes);
  writeLines("NEW.TXT", "created", &writes);
  // On disk nothing changed yet ...
  EXPECT_EQ(readFile("OLD.TXT"), "old\r\n");
  EXPECT_FALSE(fileExists("NEW.TXT"));
  // ... but the run reads and probes what it wrote, as its own files; a file of the host it
  // reads as it stands.
  EXPECT_EQ(firstOwnLine("OLD.TXT", &writes), "new");
  EXPECT_EQ(firstLine("OLD.TXT"), "old");
  LineFile created;
  created.bindOwnFile("NEW.TXT", &writes);
  EXPECT_TRUE(created.probe());
  EXPECT_EQ(firstOwnLine("NEW.TXT", &writes), "created");

  writes.commit();
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(readFile("OLD.TXT"), "new\r\n");
  EXPECT_EQ(readFile("NEW.TXT"), "created\r\n");
  EXPECT_EQ(listDirectory("."), "NEW.TXT OLD.TXT ");
  writes.commit();  // nothing pending: nothing to do
}

TEST(PendingWritesTest, TheLaterVersionOfAFileStands) {
  ScopedTempDir dir;
  PendingWrites writes;
  writeLines("A.TXT", "first", &writes);
  writeLines("B.TXT", "b", &writes);
  writeLines("A.TXT", "second", &writes);
  EXPECT_EQ(firstOwnLine("A.TXT", &writes), "second");
  EXPECT_EQ(temporaryFiles(), 2) << "one temporary file per target: " << listDirectory(".");
  writes.commit();
  EXPECT_EQ(readFile("A.TXT"), "second\r\n");
  EXPECT_EQ(listDirectory("."), "A.TXT B.TXT ");
}

TEST(PendingWritesTest, ARunWithoutItsCommitChangesNothing) {
  ScopedTempDir dir;
  writeFile("OLD.TXT", "old\r\n");
  {
    PendingWrites writes;
    writeLines("OLD.TXT", "new", &writes);
    writeLines("NEW.TXT", "created", &writes);
  }
  EXPECT_EQ(readFile("OLD.TXT"), "old\r\n");
  EXPECT_EQ(listDirectory("."), "OLD.TXT ");
  // A file given no pending writes is put in place when it is closed.
  writeLines("OLD.TXT", "at once");
  EXPECT_EQ(readFile("OLD.TXT"), "at once\r\n");
}

TEST(PendingWritesTest, AFailedRenameKeepsTheFilesBeforeItAndDropsTheRest) {
  ScopedTempDir dir;
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) writeFile(name, "old\r\n");
  PendingWrites writes;
  writeLines("A.TXT", "new", &writes);
  writeLines("B.TXT", "new", &writes);
  writeLines("C.TXT", "new", &writes);
  // B.TXT turns into a directory before the commit: no file can be renamed over it.
  ASSERT_TRUE(std::filesystem::remove("B.TXT"));
  ASSERT_TRUE(std::filesystem::create_directory("B.TXT"));
  writeFile("B.TXT/INSIDE", "");
  EXPECT_EQ(errorCodeOf([&] { writes.commit(); }), EISDIR);
  EXPECT_EQ(readFile("A.TXT"), "new\r\n");
  EXPECT_EQ(readFile("C.TXT"), "old\r\n");
  EXPECT_EQ(listDirectory("."), "A.TXT B.TXT C.TXT ");
  EXPECT_TRUE(writes.empty());
}

// A conference listed twice: its second pass supersedes the first's versions, and when that
// pass is dropped the first's stand again, on disk and for reading.
TEST(PendingWritesTest, ADroppedStepLeavesTheStepsBeforeItStanding) {
  ScopedTempDir dir;
  writeFile("A.TXT", "old\r\n");
  PendingWrites writes;
  writeLines("CREATED.TXT", "kept", &writes);
  writes.keepStep();
  writeLines("A.TXT", "first pass", &writes);
  writeLines("B.TXT", "first pass", &writes);
  writes.keepStep();
  writeLines("A.TXT", "second pass", &writes);
  writeLines("A.TXT", "second pass, again", &writes);
  writeLines("C.TXT", "second pass", &writes);
  EXPECT_EQ(firstOwnLine("A.TXT", &writes), "second pass, again");
  // The first pass's version waits beside the second's until the second pass is kept.
  EXPECT_EQ(temporaryFiles(), 5) << listDirectory(".");
  writes.dropStep();
  EXPECT_EQ(firstOwnLine("A.TXT", &writes), "first pass");
  EXPECT_EQ(temporaryFiles(), 3) << listDirectory(".");
  LineFile dropped;
  dropped.bindOwnFile("C.TXT", &writes);
  EXPECT_FALSE(dropped.probe());
  // A step dropped with nothing in it takes nothing with it.
  writes.keepStep();
  writes.dropStep();
  writes.commit();
  EXPECT_EQ(readFile("A.TXT"), "first pass\r\n");
  EXPECT_EQ(readFile("B.TXT"), "first pass\r\n");
  EXPECT_EQ(readFile("CREATED.TXT"), "kept\r\n");
  EXPECT_EQ(listDirectory("."), "A.TXT B.TXT CREATED.TXT ");
}

TEST(PendingWritesTest, AKeptStepRemovesTheVersionsItSuperseded) {
  ScopedTempDir dir;
  PendingWrites writes;
  writeLines("A.TXT", "first pass", &writes);
  writes.keepStep();
  writeLines("A.TXT", "second pass", &writes);
  writes.keepStep();
  EXPECT_EQ(temporaryFiles(), 1) << listDirectory(".");
  writes.dropStep();
  EXPECT_EQ(firstOwnLine("A.TXT", &writes), "second pass");
  writes.commit();
  EXPECT_EQ(readFile("A.TXT"), "second pass\r\n");
}

// The journal is written beside the files, in place while they are renamed, and gone after.
TEST(PendingWritesTest, AJournaledCommitLeavesNoJournal) {
  ScopedTempDir dir;
  writeFile("A.TXT", "old\r\n");
  PendingWrites writes("JOURNAL");
  writeLines("A.TXT", "new", &writes);
  writeLines("B.TXT", "new", &writes);
  writes.commit();
  EXPECT_EQ(readFile("A.TXT"), "new\r\n");
  EXPECT_EQ(readFile("B.TXT"), "new\r\n");
  EXPECT_EQ(listDirectory("."), "A.TXT B.TXT ");
}

// A rename that fails leaves the journal, naming every rename of the commit, and the files
// of the renames not made, for the next run to complete.
TEST(PendingWritesTest, AFailedRenameLeavesTheJournalAndTheRest) {
  ScopedTempDir dir;
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) writeFile(name, "old\r\n");
  PendingWrites writes("JOURNAL");
  writeLines("A.TXT", "new", &writes);
  writeLines("B.TXT", "new", &writes);
  writeLines("C.TXT", "new", &writes);
  const std::string pendingC = *writes.find("C.TXT");
  ASSERT_TRUE(std::filesystem::remove("B.TXT"));
  ASSERT_TRUE(std::filesystem::create_directory("B.TXT"));
  writeFile("B.TXT/INSIDE", "");
  EXPECT_EQ(errorCodeOf([&] { writes.commit(); }), EISDIR);
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(readFile("A.TXT"), "new\r\n");
  EXPECT_EQ(readFile(pendingC), "new\r\n");
  std::vector<JournalEntry> journal;
  std::string problem;
  ASSERT_TRUE(parseJournal(readFile("JOURNAL"), journal, problem)) << problem;
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0].target, "A.TXT");
  EXPECT_EQ(journal[2], (JournalEntry{pendingC, "C.TXT"}));
  EXPECT_EQ(temporaryFiles(), 2) << listDirectory(".");  // B.TXT's and C.TXT's
}

}  // namespace
