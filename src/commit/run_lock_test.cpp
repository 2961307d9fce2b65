// The lock of the working directory: one holder at a time, and free again once let go.
#include "commit/run_lock.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "files/file_error.hpp"
#include "support/temp_dir.hpp"

namespace {

TEST(RunLockTest, OneRunAtATime) {
  ScopedTempDir dir;
  auto first = std::make_unique<RunLock>();
  // Another holder, as another process would be: flock locks belong to the open directory.
  try {
    RunLock second;
    FAIL() << "a second lock was taken";
  } catch (const FileError& error) {
    EXPECT_EQ(error.code(), FileError::kLocked);
    EXPECT_STREQ(error.what(),
                 "error 11: cannot lock the working directory (another run holds it)");
  }
  first.reset();
  EXPECT_NO_THROW(RunLock());
  EXPECT_EQ(listDirectory("."), "") << "a lock file was left behind";
}

}  // namespace
