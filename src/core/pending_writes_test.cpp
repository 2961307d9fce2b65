// The run's pending writes: files held back until the commit, read back within the run, put
// in place together, and dropped whole when the commit never comes or a rename fails.
#include "core/pending_writes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "core/file_error.hpp"
#include "core/line_file.hpp"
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
  EXPECT_EQ(PendingWrites::active(), &writes);
  writeLines("OLD.TXT", "new");
  writeLines("NEW.TXT", "created");
  // On disk nothing changed yet ...
  EXPECT_EQ(readFile("OLD.TXT"), "old\r\n");
  EXPECT_FALSE(fileExists("NEW.TXT"));
  // ... but the run reads and probes what it wrote.
  EXPECT_EQ(firstLine("OLD.TXT"), "new");
  LineFile created;
  created.bind("NEW.TXT");
  EXPECT_TRUE(created.probe());
  EXPECT_EQ(firstLine("NEW.TXT"), "created");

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
  writeLines("A.TXT", "first");
  writeLines("B.TXT", "b");
  writeLines("A.TXT", "second");
  EXPECT_EQ(firstLine("A.TXT"), "second");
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
    writeLines("OLD.TXT", "new");
    writeLines("NEW.TXT", "created");
    // A second set while one is active is a mistake.
    EXPECT_THROW(PendingWrites(), std::logic_error);
    EXPECT_EQ(PendingWrites::active(), &writes);
  }
  EXPECT_EQ(PendingWrites::active(), nullptr);
  EXPECT_EQ(readFile("OLD.TXT"), "old\r\n");
  EXPECT_EQ(listDirectory("."), "OLD.TXT ");
  // With no set active, a written file is put in place when it is closed.
  writeLines("OLD.TXT", "at once");
  EXPECT_EQ(readFile("OLD.TXT"), "at once\r\n");
}

TEST(PendingWritesTest, AFailedRenameKeepsTheFilesBeforeItAndDropsTheRest) {
  ScopedTempDir dir;
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) writeFile(name, "old\r\n");
  PendingWrites writes;
  writeLines("A.TXT", "new");
  writeLines("B.TXT", "new");
  writeLines("C.TXT", "new");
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

}  // namespace
