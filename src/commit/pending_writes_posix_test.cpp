// Pending writes through what only POSIX has: a symbolic link, held back and read back by the
// link's name and its target's, and devices, written at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "commit/pending_writes.hpp"
#include "files/file_error.hpp"
#include "files/line_file.hpp"
#include "support/file_error_code.hpp"
#include "support/line_file_io.hpp"
#include "support/temp_dir.hpp"

namespace {

TEST(PendingWritesTest, AWriteThroughALinkWaitsForTheCommitAndKeepsTheLink) {
  ScopedTempDir dir;
  writeFile("REAL.TXT", "real\r\n");
  ASSERT_EQ(::symlink("REAL.TXT", "LINK"), 0);
  PendingWrites writes;
  writeLines("LINK", "through the link", &writes);
  EXPECT_EQ(readFile("REAL.TXT"), "real\r\n");
  // The run reads what it wrote by the link's name and by its target's.
  EXPECT_EQ(firstOwnLine("LINK", &writes), "through the link");
  EXPECT_EQ(firstOwnLine("REAL.TXT", &writes), "through the link");
  writes.commit();
  EXPECT_EQ(readFile("REAL.TXT"), "through the link\r\n");
  struct stat status;
  ASSERT_EQ(::lstat("LINK", &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(listDirectory("."), "LINK REAL.TXT ");
}

TEST(PendingWritesTest, DevicesAreStillWrittenAtOnce) {
  ScopedTempDir dir;
  PendingWrites writes;
  writeLines("/dev/null", "gone", &writes);
  EXPECT_TRUE(writes.empty());
  LineFile full;
  full.bindOwnFile("/dev/full", &writes);
  EXPECT_EQ(errorCodeOf([&] {
              full.openWrite();
              full.writeLine("too much");
              full.close();
            }),
            FileError::kDiskFull);
  EXPECT_TRUE(writes.empty());
}

}  // namespace
