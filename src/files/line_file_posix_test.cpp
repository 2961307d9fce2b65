// Line files where only POSIX can set the scene: a pipe that hands lines over in pieces or has
// no reader, permission bits and their checks as user 65534, the mode of new and replaced
// files, symbolic links, devices, and a file size limit that plays a full disk.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/file_error.hpp"
#include "files/line_file.hpp"
#include "support/file_error_code.hpp"
#include "support/temp_dir.hpp"

using namespace std::string_literals;

namespace {

constexpr uid_t kNobody = 65534;

int modeOf(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return -1;
  return static_cast<int>(status.st_mode & 07777);
}

// Runs `body` in a child process as an unprivileged user, as permission checks do not apply
// to root; without root the checks already apply and `body` runs as it is. Gives what `body`
// returned: 0 for success, otherwise the number of the check that failed.
int asUnprivileged(const std::function<int()>& body) {
  if (::geteuid() != 0) return body();
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
      ::_exit(99);
    }
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class PosixLineFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unprivileged user of asUnprivileged must be able to enter the directory.
    ::chmod(dir_.path().c_str(), 0755);
  }
  ScopedTempDir dir_;
};

TEST_F(PosixLineFileTest, ProbeFollowsLinksAndFindsNoDevice) {
  writeFile("A", "x\r\n");
  ::mkdir("SUB", 0755);
  ::symlink("A", "LINK");
  ::symlink("SUB", "DIRLINK");
  ::symlink("MISSING", "DANGLING");
  const struct {
    std::string path;
    bool present;
  } rows[] = {
      {"LINK", true},
      {"/dev/null", false},
      {"DIRLINK", false},
      {"DANGLING", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("path \"" + row.path + "\"");
    LineFile file;
    file.bind(row.path);
    errno = EMLINK;
    EXPECT_EQ(file.probe(), row.present);
    EXPECT_EQ(errno, EMLINK) << "the probe left an error behind";
  }
}

TEST_F(PosixLineFileTest, ReadsWhateverPiecesTheSystemHandsOver) {
  // A pipe hands over what has been written so far, so every piece below is a read of its own:
  // line ends, a number and blanks split between two reads.
  ASSERT_EQ(::mkfifo("PIPE", 0644), 0);
  const std::vector<std::string> pieces = {"12",          "34\r", "\n",        "next\r", "\r",
                                           "\nlast\r\n",  "  ",   "\r",        "\n 5",   "67 x\r",
                                           "\nafter\r\n", "\x1a", "hidden\r\n"};
  // The writer must be connected before the file is opened: a pipe without one reads as
  // empty. A reader held open meanwhile lets the writer's open go through.
  const int holder = ::open("PIPE", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const int fd = ::open("PIPE", O_WRONLY);
    if (fd < 0 || ::write(ready[1], "x", 1) != 1) ::_exit(1);
    ::usleep(20000);  // the reader opens before the first piece arrives
    for (const std::string& piece : pieces) {
      if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) {
        ::_exit(1);
      }
      ::usleep(5000);
    }
    ::_exit(0);
  }
  char signal;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  LineFile file;
  file.bind("PIPE");
  file.openRead();
  ::close(holder);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(file.readLine().view(), "1234");
  EXPECT_EQ(file.readLine().view(), "next");
  EXPECT_EQ(file.readLine().view(), "");
  EXPECT_EQ(file.readLine().view(), "last");
  EXPECT_EQ(file.readNumber(), 567);
  EXPECT_EQ(file.readLine().view(), "after");
  EXPECT_TRUE(file.atEnd());
  file.close();
  int status = 0;
  ::waitpid(writer, &status, 0);
}

// The probe's open is the reading's: a file removed or replaced after its probe still reads
// as the probe found it, and a probe that no reading follows holds nothing open. (Windows
// deletes no open file's name at once, and counts no descriptors in /proc.)
TEST_F(PosixLineFileTest, TheReadingTakesTheProbesOpen) {
  writeFile("A", "first\r\n");
  LineFile file;
  file.bind("A");
  ASSERT_TRUE(file.probe());
  ASSERT_EQ(::unlink("A"), 0);
  writeFile("A", "second\r\n");
  file.openRead();
  EXPECT_EQ(file.readLine().view(), "first");
  file.close();
  file.openRead();
  EXPECT_EQ(file.readLine().view(), "second");
  file.close();

  const auto openDescriptors = [] {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
      ++count;
    }
    return count;
  };
  const std::size_t before = openDescriptors();
  for (int i = 0; i < 50; ++i) {
    LineFile probed;
    probed.bind("A");
    EXPECT_TRUE(probed.probe());
    EXPECT_TRUE(probed.probe());
    probed.bind("A");
    EXPECT_TRUE(probed.probe());
    probed.openWrite();
    probed.close();
  }
  EXPECT_EQ(openDescriptors(), before);
}

TEST_F(PosixLineFileTest, UnreadableFilesAreAbsentAndFailToOpen) {
  writeFile("LOCKED", "secret\r\n");
  ::chmod("LOCKED", 0000);
  writeFile("OPEN", "public\r\n");
  ::chmod("OPEN", 0644);
  const int failedCheck = asUnprivileged([] {
    LineFile locked;
    locked.bind("LOCKED");
    errno = EMLINK;
    if (locked.probe()) return 1;
    if (errno != EMLINK) return 2;
    if (errorCodeOf([&] { locked.openRead(); }) != EACCES) return 3;
    LineFile open;
    open.bind("OPEN");
    if (!open.probe()) return 4;
    open.openRead();
    if (open.readLine().view() != "public") return 5;
    return 0;
  });
  EXPECT_EQ(failedCheck, 0);
}

TEST_F(PosixLineFileTest, GivesNewFilesTheUsualModeAndKeepsTheModeOfOldOnes) {
  const mode_t previousMask = ::umask(027);
  LineFile created;
  created.bind("NEW.TXT");
  created.openWrite();
  created.writeLine("x");
  created.close();
  ::umask(previousMask);
  EXPECT_EQ(modeOf("NEW.TXT"), 0640);

  // Kept whether the file was read first or not, and with bits the creation mask takes away
  // (0666 under the usual 022).
  for (const bool readFirst : {false, true}) {
    for (const int mode : {0640, 0604, 0600, 0666, 0444}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + (readFirst ? ", read first" : ""));
      writeFile("OLD.TXT", "old\r\n");
      ::chmod("OLD.TXT", static_cast<mode_t>(mode));
      LineFile file;
      file.bind("OLD.TXT");
      if (readFirst) {
        file.openRead();
        file.close();
      }
      file.openWrite();
      file.writeLine("new");
      file.close();
      EXPECT_EQ(readFile("OLD.TXT"), "new\r\n");
      EXPECT_EQ(modeOf("OLD.TXT"), mode);
      ::chmod("OLD.TXT", 0644);
    }
  }
}

TEST_F(PosixLineFileTest, WritesThroughSymbolicLinksAndKeepsThem) {
  ::mkdir("SUB", 0755);
  writeFile("SUB/REAL.TXT", "old\r\n");
  ::symlink("REAL.TXT", "SUB/LINK");  // relative to the link's own directory
  ::symlink("SUB/LINK", "CHAIN");
  ::symlink("SUB/NEW.TXT", "DANGLING");
  const struct {
    const char* written;
    const char* target;
  } rows[] = {{"SUB/LINK", "SUB/REAL.TXT"}, {"CHAIN", "SUB/REAL.TXT"}, {"DANGLING", "SUB/NEW.TXT"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.written);
    LineFile file;
    file.bind(row.written);
    (void)file.probe();  // what reading finds of a link is not what writing it replaces
    file.openWrite();
    file.writeLine(row.written);
    file.close();
    EXPECT_EQ(readFile(row.target), std::string(row.written) + "\r\n");
    struct stat status;
    ASSERT_EQ(::lstat(row.written, &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
  }
  EXPECT_EQ(listDirectory("."), "CHAIN DANGLING SUB ");
  EXPECT_EQ(listDirectory("SUB"), "LINK NEW.TXT REAL.TXT ");
}

TEST_F(PosixLineFileTest, WritesIntoDevicesInPlace) {
  LineFile file;
  file.bind("/dev/null");
  file.openWrite();
  file.writeLine("nothing");
  file.close();
  struct stat status;
  ASSERT_EQ(::stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(listDirectory("/dev").find(".null."), std::string::npos);

  LineFile full;
  full.bind("/dev/full");
  EXPECT_EQ(errorCodeOf([&] {
              full.openWrite();
              full.writeLine("too much");
              full.close();
            }),
            101);
}

TEST_F(PosixLineFileTest, APipeWithNoReaderFailsInsteadOfWaitingForOne) {
  ASSERT_EQ(::mkfifo("PIPE", 0644), 0);
  // In a child with an alarm, so that an open that waits fails the test instead of hanging it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(10);
    LineFile file;
    file.bind("PIPE");
    ::_exit(errorCodeOf([&] { file.openWrite(); }) == ENXIO ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the open waited for a reader";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(listDirectory("."), "PIPE ");
}

TEST_F(PosixLineFileTest, EndsWith101WhenTheDiskTakesNoMoreAndKeepsTheOldFile) {
  writeFile("OUT.TXT", "old\r\n");
  // A file size limit makes the disk refuse the rest of a write, as a full disk does. It is
  // set in a child process so that nothing else of the tests runs under it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {1000, 1000};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(99);
    // Buffered until close: the failure shows only there.
    LineFile small;
    small.bind("OUT.TXT");
    if (errorCodeOf([&] {
          small.openWrite();
          small.writeLine(std::string(2000, 'n'));
          small.close();
        }) != 101) {
      ::_exit(1);
    }
    // More than one block: the failure shows while writing.
    LineFile big;
    big.bind("OUT.TXT");
    if (errorCodeOf([&] {
          big.openWrite();
          for (int i = 0; i < 300; ++i) big.writeLine(std::string(1000, 'n'));
          big.close();
        }) != 101) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "number of the failed check";
  EXPECT_EQ(readFile("OUT.TXT"), "old\r\n");
  EXPECT_EQ(listDirectory("."), "OUT.TXT ");
}

TEST_F(PosixLineFileTest, RespectsPermissionsWhenWriting) {
  writeFile("LOCKED.TXT", "old\r\n");
  ::chmod("LOCKED.TXT", 0444);
  // The directory is root's when the checks run unprivileged, and made read-only otherwise.
  if (::geteuid() != 0) ::chmod(".", 0555);
  const int failedCheck = asUnprivileged([] {
    // A file that may not be written fails before anything is written.
    LineFile locked;
    locked.bind("LOCKED.TXT");
    if (errorCodeOf([&] { locked.openWrite(); }) != EACCES) return 1;
    // So does a new file in a directory that takes no new file.
    LineFile created;
    created.bind("NEW.TXT");
    if (errorCodeOf([&] { created.openWrite(); }) != EACCES) return 2;
    return 0;
  });
  ::chmod(".", 0755);
  EXPECT_EQ(failedCheck, 0);
  EXPECT_EQ(readFile("LOCKED.TXT"), "old\r\n");
  EXPECT_EQ(listDirectory("."), "LOCKED.TXT ");
}

// Who may replace a file is the system's answer, which for an ordinary user follows the
// permission bits of the class the user falls in (owner, then group, then others), whether
// the file was read first or not.
TEST_F(PosixLineFileTest, JudgesTheRightToReplaceByOwnerGroupAndOthers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files to an unprivileged user";
  ASSERT_EQ(::chmod(".", 0777), 0);
  const struct {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool replaced;
  } rows[] = {
      {"OTHERS", 0, 0, 0646, true},
      {"ROOTS", 0, 0, 0644, false},
      {"GROUP", 0, kNobody, 0464, true},
      {"OWNER", kNobody, 0, 0644, true},
      {"OWNER_ONLY_READS", kNobody, 0, 0466, false},
  };
  for (const bool readFirst : {false, true}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (readFirst ? ", read first" : ""));
      writeFile(row.name, "old\r\n");
      ASSERT_EQ(::chown(row.name, row.owner, row.group), 0);
      ASSERT_EQ(::chmod(row.name, row.mode), 0);
      const char* name = row.name;
      const int code = asUnprivileged([name, readFirst] {
        LineFile file;
        file.bind(name);
        if (readFirst) {
          file.openRead();
          file.close();
        }
        return errorCodeOf([&] {
          file.openWrite();
          file.writeLine("new");
          file.close();
        });
      });
      EXPECT_EQ(code, row.replaced ? 0 : EACCES);
      EXPECT_EQ(readFile(row.name), row.replaced ? "new\r\n" : "old\r\n");
      EXPECT_EQ(modeOf(row.name), static_cast<int>(row.mode));
      ::unlink(row.name);
    }
  }
  ::chmod(".", 0755);
}

// Another user's link: an own file is never reached through it, and nothing is written
// through it, while the host's files, which the sysop's settings name, are read as ever.
TEST_F(PosixLineFileTest, OnlyTrustedLinksLeadToOwnFilesAndWrites) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  writeFile("REAL.TXT", "real\r\n");
  ASSERT_EQ(::symlink("REAL.TXT", "PLANTED"), 0);
  ASSERT_EQ(::lchown("PLANTED", kNobody, kNobody), 0);
  ASSERT_EQ(::symlink("REAL.TXT", "OURS"), 0);

  LineFile host;
  host.bind("PLANTED");
  ASSERT_TRUE(host.probe());
  host.openRead();
  EXPECT_EQ(host.readLine().str(), "real");
  host.close();
  EXPECT_EQ(errorCodeOf([&] { host.openWrite(); }), EACCES);

  LineFile own;
  own.bindOwnFile("PLANTED");
  EXPECT_EQ(errorCodeOf([&] { (void)own.check(); }), EACCES);
  EXPECT_EQ(errorCodeOf([&] { own.openRead(); }), EACCES);
  EXPECT_EQ(errorCodeOf([&] { own.openWrite(); }), EACCES);
  try {
    own.openWrite();
  } catch (const FileError& error) {
    EXPECT_STREQ(error.what(),
                 "error 13: cannot follow the link PLANTED (owned by nobody, neither the user "
                 "running nor the owner of its directory)");
  }

  own.bindOwnFile("OURS");
  ASSERT_TRUE(own.probe());
  own.openRead();
  EXPECT_EQ(own.readLine().str(), "real");
  own.openWrite();
  own.writeLine("new");
  own.close();
  EXPECT_EQ(readFile("REAL.TXT"), "new\r\n");
  EXPECT_EQ(listDirectory("."), "OURS PLANTED REAL.TXT ");
}

// A file it may write in a directory that takes no new file: rewriting it in place could
// leave it empty or half written, so the write fails and the old file stays.
TEST_F(PosixLineFileTest, NeverRewritesAFileInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand a file to an unprivileged user";
  writeFile("OWN.TXT", "old and long\r\n");
  ASSERT_EQ(::chown("OWN.TXT", kNobody, kNobody), 0);
  const int failedCheck = asUnprivileged([] {
    LineFile file;
    file.bind("OWN.TXT");
    return errorCodeOf([&] {
             file.openWrite();
             file.writeLine("new");
             file.close();
           }) == EACCES
               ? 0
               : 1;
  });
  EXPECT_EQ(failedCheck, 0);
  EXPECT_EQ(readFile("OWN.TXT"), "old and long\r\n");
  EXPECT_EQ(listDirectory("."), "OWN.TXT ");
}

// A dry run asks each directory once whether it takes a new file: a directory found to take
// one is remembered, one that takes none is asked again for the next file, and a remembered
// one is not asked at all.
TEST_F(PosixLineFileTest, AWriteCheckAsksEachDirectoryOnce) {
  std::vector<std::string> takesNewFiles;
  LineFile here;
  here.bind("NEW.TXT");
  EXPECT_FALSE(here.writeProblem(&takesNewFiles));
  EXPECT_EQ(takesNewFiles, std::vector<std::string>{""});
  EXPECT_FALSE(here.writeProblem(&takesNewFiles));
  EXPECT_EQ(takesNewFiles.size(), 1u);
  LineFile missing;
  missing.bind("gone/NEW.TXT");
  ASSERT_TRUE(missing.writeProblem(&takesNewFiles));
  EXPECT_EQ(takesNewFiles.size(), 1u);
  takesNewFiles.push_back("gone/");
  EXPECT_FALSE(missing.writeProblem(&takesNewFiles));
  EXPECT_TRUE(missing.writeProblem());
}

}  // namespace

namespace {

// A file read as bytes is read whole, Ctrl-Z and NUL included, never through a link, and
// a change of its size while it is read tells: grown a little or by whole blocks, or shrunk.
TEST(LineFileBytesTest, ReadsTheFileAsOpenedAndTellsAChange) {
  ScopedTempDir dir;
  std::string bytes;
  const auto readAfter = [&](const std::function<void()>& change, std::string& read) {
    writeFile("JOURNAL", bytes);
    LineFile file;
    file.bindUnlinked("JOURNAL");
    platform::FileFacts facts;
    EXPECT_EQ(file.openBytes(facts), 0);
    EXPECT_EQ(facts.size, bytes.size());
    change();
    read.clear();
    const bool whole = file.readAllBytes(read);
    file.close();
    return whole;
  };
  const auto append = [](std::size_t count) {
    return [count] {
      const int fd = ::open("JOURNAL", O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      const std::string more(count, 'y');
      ASSERT_EQ(::write(fd, more.data(), more.size()), static_cast<ssize_t>(more.size()));
      ::close(fd);
    };
  };
  // Ending within a block, and at the end of one, where only a further read tells.
  for (const std::size_t size : {std::size_t{300014}, std::size_t{2 * 128 * 1024}}) {
    SCOPED_TRACE(size);
    bytes = std::string("one\x1atwo\0three\r\n", 14) + std::string(size - 14, 'x');
    std::string read;
    EXPECT_TRUE(readAfter([] {}, read));
    EXPECT_EQ(read, bytes);
    EXPECT_FALSE(readAfter(append(10), read));
    EXPECT_FALSE(readAfter(append(2 * 128 * 1024), read));
    EXPECT_FALSE(readAfter([] { ASSERT_EQ(::truncate("JOURNAL", 100), 0); }, read));
  }

  ASSERT_EQ(::symlink("JOURNAL", "LINK"), 0);
  LineFile link;
  link.bindUnlinked("LINK");
  platform::FileFacts facts;
  EXPECT_EQ(link.openBytes(facts), ELOOP);
  LineFile missing;
  missing.bindUnlinked("MISSING");
  EXPECT_EQ(missing.openBytes(facts), ENOENT);
}

}  // namespace
