// The drive map on Windows: a host path beyond ASCII read as code page 437, a drive of the
// board's files mapped to a Windows directory in any of the forms a sysop types, and names
// found as written since the file system ignores their case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/line_file.hpp"
#include "host/drive_map.hpp"
#include "support/temp_dir.hpp"

namespace {

TEST(WindowsPathTest, AHostPathBeyondAsciiOpensItsFile) {
  ScopedTempDir dir;
  std::filesystem::create_directory(fsPath("\xc3\x84RGER"));
  writeFile("\xc3\x84RGER/UPLOADS.LST", "found\r\n");
  const ResolvedPath path = DriveMap().resolve("\x8eRGER\\UPLOADS.LST");
  EXPECT_EQ(path.written, "\x8eRGER\\UPLOADS.LST");
  EXPECT_EQ(path.opened, "\xc3\x84RGER\\UPLOADS.LST");
  LineFile file;
  file.bind(path.opened);
  ASSERT_TRUE(file.probe());
  file.openRead();
  EXPECT_EQ(file.readLine().view(), "found");
  file.close();
}

TEST(WindowsPathTest, MapsADriveToAWindowsDirectory) {
  ScopedTempDir dir;
  std::filesystem::create_directories("boards/pcb/PCB/MAIN");
  writeFile("boards/pcb/PCB/MAIN/CNAMES", "x\r\n");
  const std::string boards = dir.path() + "\\boards\\pcb";
  const std::string drive = dir.path().substr(0, 3);  // "C:\" of the temporary directory
  const struct {
    std::string given;
    std::string directory;
  } rows[] = {
      {boards, boards},
      {boards + "\\", boards},
      {boards + "\\.\\", boards},
      {dir.path() + "/boards/pcb/", dir.path() + "/boards/pcb"},
      {drive, drive},
      {"boards\\pcb", boards},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.given);
    DriveMap drives;
    std::string error;
    ASSERT_TRUE(drives.add('C', row.given, error)) << error;
    EXPECT_EQ(drives.resolve("C:").opened, row.directory);
  }
  DriveMap drives;
  std::string error;
  ASSERT_TRUE(drives.addMapping("C=" + boards, error)) << error;
  const ResolvedPath cnames = drives.resolve("C:\\PCB\\MAIN\\CNAMES");
  EXPECT_EQ(cnames.opened, boards + "\\PCB\\MAIN\\CNAMES");
  EXPECT_EQ(readFile(cnames.opened), "x\r\n");
  // The file system ignores case: the name is found as written.
  EXPECT_EQ(drives.resolve("c:/pcb/main/cnames").opened, boards + "\\pcb\\main\\cnames");
  EXPECT_EQ(readFile(drives.resolve("c:/pcb/main/cnames").opened), "x\r\n");
}

}  // namespace
