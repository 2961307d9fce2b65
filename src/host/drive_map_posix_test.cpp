// The drive map on a board tree laid out as DOS left it, on a file system that keeps letter
// case: names in mixed case on disk, DOS paths in upper case in the files, and a pair of names
// that differ only in case; and the directories it is given, through symbolic links too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "host/drive_map.hpp"
#include "support/temp_dir.hpp"

namespace {

// `path` as the system resolves it, as a relative directory is taken.
std::string physical(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

class PosixDriveMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* directory : {"c", "c/Pcb", "c/Pcb/Main", "c/Pcb/Upload", "c/pcb", "d"}) {
      ::mkdir(directory, 0755);
    }
    for (const char* file : {"c/Pcb/PCBoard.Dat", "c/Pcb/Main/CNames", "c/Pcb/Upload/Upload.DIR",
                             "c/Pcb/Upload/UPLOAD.dir", "c/Pcb/Upload/upload.dir",
                             "c/pcb/PCBOARD.DAT", "d/Games.Dir"}) {
      writeFile(file, "x\r\n");
    }
  }
  ScopedTempDir dir_;
};

TEST_F(PosixDriveMapTest, OpensPathsOnMappedDrivesBelowTheirDirectory) {
  std::string error;
  DriveMap drives;
  ASSERT_TRUE(drives.add('C', "c", error)) << error;  // relative: made absolute here
  ASSERT_TRUE(drives.addMapping("d=" + dir_.path() + "/d/", error)) << error;
  const std::string c = physical("c");
  const std::string d = dir_.path() + "/d";  // given absolute: kept as it is
  const struct {
    const char* what;
    std::string written;
    std::string opened;
    bool driveNotMapped;
  } rows[] = {
      {"case differs at every level", "C:\\PCB\\MAIN\\CNAMES", c + "/Pcb/Main/CNames", false},
      {"forward slashes, lower-case drive", "c:/PCB/Main/cnames", c + "/Pcb/Main/CNames", false},
      {"exact directory wins, nothing below it", "c:/pcb/main/cnames", c + "/pcb/main/cnames",
       false},
      {"exact name wins over a case match", "C:\\pcb\\PCBOARD.DAT", c + "/pcb/PCBOARD.DAT", false},
      {"first case match in byte order", "C:\\Pcb\\UPLOAD\\Upload.Dir",
       c + "/Pcb/Upload/UPLOAD.dir", false},
      {"exact name of the ambiguous set", "C:\\Pcb\\Upload\\upload.dir",
       c + "/Pcb/Upload/upload.dir", false},
      {"directory mapped absolute, trailing slash", "D:\\GAMES.DIR", d + "/Games.Dir", false},
      {"missing file kept as written", "C:\\PCB\\MAIN\\NEW.DIR", c + "/Pcb/Main/NEW.DIR", false},
      {"all after a missing directory kept as written", "C:\\OLD\\MAIN\\CNAMES",
       c + "/OLD/MAIN/CNAMES", false},
      {"name below a file kept as written", "C:\\PCB\\MAIN\\CNAMES\\X", c + "/Pcb/Main/CNames/X",
       false},
      {"trailing blanks and doubled separators", "C:\\\\PCB/\\MAIN\\CNAMES \t ",
       c + "/Pcb/Main/CNames", false},
      {"drive root", "C:\\", c, false},
      {"drive-relative path from the root", "C:PCB\\MAIN\\CNAMES", c + "/Pcb/Main/CNames", false},
      {"drive not mapped", "E:\\PCB\\MAIN\\CNAMES", "E:\\PCB\\MAIN\\CNAMES", true},
      {"drive not mapped, trailing blanks", "e:/x ", "e:/x", true},
      {"no drive letter", "c/Pcb/PCBoard.Dat", "c/Pcb/PCBoard.Dat", false},
      {"no drive letter, case not looked up", "C/PCB/PCBOARD.DAT", "C/PCB/PCBOARD.DAT", false},
      {"DOS path without a drive", "\\PCB\\MAIN\\CNAMES", "\\PCB\\MAIN\\CNAMES", false},
      {"a digit is no drive", "1:\\PCB", "1:\\PCB", false},
      {"empty", "", "", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const ResolvedPath resolved = drives.resolve(row.written);
    EXPECT_EQ(resolved.written, row.written);
    EXPECT_EQ(resolved.opened, row.opened);
    EXPECT_EQ(resolved.driveNotMapped, row.driveNotMapped);
  }
  // The relative directory was made absolute when it was given.
  ASSERT_EQ(::chdir("c"), 0);
  EXPECT_EQ(drives.resolve("C:\\PCB\\PCBOARD.DAT").opened, c + "/Pcb/PCBoard.Dat");
  ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
}

TEST_F(PosixDriveMapTest, KeepsTheDirectoryTidy) {
  const std::string root = physical(".");
  ::symlink("c", "link");
  ASSERT_EQ(::chdir("c/Pcb"), 0);
  const struct {
    std::string given;
    std::string directory;
  } rows[] = {
      {".", root + "/c/Pcb"},
      {"./", root + "/c/Pcb"},
      {"Main/.", root + "/c/Pcb/Main"},
      {"../..", root},
      {"../../link/Pcb", root + "/c/Pcb"},
      {"/", "/"},
      {dir_.path() + "/link/./", dir_.path() + "/link"},  // absolute: only trimmed
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.given);
    DriveMap drives;
    std::string error;
    ASSERT_TRUE(drives.add('z', row.given, error)) << error;
    EXPECT_EQ(drives.resolve("Z:").opened, row.directory);
  }
  ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
}

}  // namespace
