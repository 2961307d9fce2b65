// The drive map on any system: a board's DOS paths below the directory of their drive, with
// the system's own separator, and the mappings it refuses.
#include "host/drive_map.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/platform.hpp"
#include "support/temp_dir.hpp"

namespace {

const std::string separator(1, platform::pathSeparator());

// `path` as the system resolves it, as a relative directory is taken.
std::string physical(const std::string& path) {
  std::string resolved;
  return platform::absolutePath(path, resolved) == 0 ? resolved : path;
}

class DriveMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("c/PCB/MAIN");
    std::filesystem::create_directory("d");
    writeFile("c/PCB/MAIN/CNAMES", "x\r\n");
  }
  ScopedTempDir dir_;
};

TEST_F(DriveMapTest, OpensTheDosPathsOfAMappedDriveBelowItsDirectory) {
  std::string error;
  DriveMap drives;
  ASSERT_TRUE(drives.add('c', "c", error)) << error;
  const std::string c = physical("c");
  const struct {
    const char* written;
    std::string opened;
  } rows[] = {
      {"C:\\PCB\\MAIN\\CNAMES", c + separator + "PCB" + separator + "MAIN" + separator + "CNAMES"},
      {"c:/PCB/MAIN/CNAMES  ", c + separator + "PCB" + separator + "MAIN" + separator + "CNAMES"},
      {"C:PCB\\NEW.DIR", c + separator + "PCB" + separator + "NEW.DIR"},
      {"C:\\", c},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.written);
    const ResolvedPath resolved = drives.resolve(row.written);
    EXPECT_EQ(resolved.written, row.written);
    EXPECT_EQ(resolved.opened, row.opened);
    EXPECT_FALSE(resolved.driveNotMapped);
  }
  // The relative directory was made absolute when it was given.
  std::filesystem::current_path("c");
  EXPECT_EQ(readFile(drives.resolve("C:\\PCB\\MAIN\\CNAMES").opened), "x\r\n");
  std::filesystem::current_path(fsPath(dir_.path()));
  // A drive that is not mapped: where drive letters name nothing by themselves, the report
  // says so; on Windows the path is the machine's own.
  const ResolvedPath other = drives.resolve("E:\\PCB\\PCBOARD.DAT ");
  EXPECT_EQ(other.opened, "E:\\PCB\\PCBOARD.DAT");
  EXPECT_EQ(other.driveNotMapped, !platform::drivePathsAreNative());
}

TEST_F(DriveMapTest, RefusesMappingsThatCannotBeUsed) {
  writeFile("file", "x\r\n");
  const struct {
    std::string mapping;
    std::string error;
  } rows[] = {
      {"C", "'C' is not X=DIR"},
      {"C:/srv", "'C:/srv' is not X=DIR"},
      {"=c", "'' is no drive letter"},
      {"CC=c", "'CC' is no drive letter"},
      {"CC:=c", "'CC:' is no drive letter"},
      {":=c", "':' is no drive letter"},
      {"C;=c", "'C;' is no drive letter"},
      {"C:=", "no directory for drive C:"},
      {"1=c", "'1' is no drive letter"},
      {"C=", "no directory for drive C:"},
      {"C=missing", "'missing' is no directory"},
      {"C=file", "'file' is no directory"},
      {"C=c=d", "'c=d' is no directory"},
      {"c=d", "drive C: is mapped twice"},  // after "C=c" below
      {"c:=d", "drive C: is mapped twice"},
  };
  DriveMap drives;
  std::string error;
  ASSERT_TRUE(drives.addMapping("C=c", error));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mapping);
    error.clear();
    EXPECT_FALSE(drives.addMapping(row.mapping, error));
    EXPECT_EQ(error, row.error);
  }
  EXPECT_EQ(drives.resolve("C:\\PCB").opened, physical("c") + separator + "PCB");
  // The drive written with its colon, as DOS names it, maps it the same.
  ASSERT_TRUE(drives.addMapping("d:=d", error)) << error;
  EXPECT_EQ(drives.resolve("D:\\PCB").opened, physical("d") + separator + "PCB");
  EXPECT_TRUE(DriveMap().empty());
  EXPECT_FALSE(drives.empty());
}

}  // namespace
