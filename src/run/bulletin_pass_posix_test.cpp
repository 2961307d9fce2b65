// The bulletin of a pass where only POSIX can set the scene: a bulletin that is a link to a device
// that takes no byte (/dev/full), a record whose permission bits refuse a run as user 65534.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/bulletin_pass.hpp"

namespace {

TEST_F(BulletinPassTest, AFullDiskEndsTheRunWith101) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available here";
  writeFile("YESTERDA.3", kStoredHistory);
  writeFile("RECORD.3", kStoredRecord);
  ASSERT_EQ(::symlink("/dev/full", "NOVLST.3"), 0);
  addEntry("A.ZIP", "1000");
  EXPECT_EQ(failureCode(), 101);
  EXPECT_EQ(readFile("YESTERDA.3"), kNewHistory);
  EXPECT_EQ(readFile("RECORD.3"), kNewRecord);
  EXPECT_EQ(listDirectory("."), "NOVLST.3 RECORD.3 YESTERDA.3 board ");
  char target[64] = {};
  EXPECT_EQ(::readlink("NOVLST.3", target, sizeof target - 1), 9);
  EXPECT_STREQ(target, "/dev/full");
}

// Exit status of `body` run in a child process as user and group 65534, since permission
// bits do not hold back root. kCouldNotDrop when the child cannot give up root.
constexpr int kCouldNotDrop = 250;

int exitStatusUnprivileged(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
         ::setresuid(65534, 65534, 65534) != 0)) {
      ::_exit(kCouldNotDrop);
    }
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(BulletinPassTest, AReadOnlyRecordEndsTheRunBeforeItIsTouched) {
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  writeFile("YESTERDA.3", kStoredHistory);
  writeFile("RECORD.3", kStoredRecord);
  writeFile("NOVLST.3", "yesterday's bulletin\r\n");
  ASSERT_EQ(::chmod("YESTERDA.3", 0666), 0);
  ASSERT_EQ(::chmod("NOVLST.3", 0666), 0);
  ASSERT_EQ(::chmod("RECORD.3", 0444), 0);
  addEntry("A.ZIP", "1000");
  const int status = exitStatusUnprivileged([this] { return failureCode(); });
  if (status == kCouldNotDrop) GTEST_SKIP() << "cannot run as user 65534 here";
  EXPECT_EQ(status, 13);  // EACCES
  EXPECT_EQ(readFile("YESTERDA.3"), kNewHistory);
  EXPECT_EQ(readFile("RECORD.3"), kStoredRecord);
  EXPECT_EQ(readFile("NOVLST.3"), "yesterday's bulletin\r\n");
  EXPECT_EQ(listDirectory("."), "NOVLST.3 RECORD.3 YESTERDA.3 board ");
}

}  // namespace
