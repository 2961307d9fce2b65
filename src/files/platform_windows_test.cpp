// What only Windows has: paths with drive letters, backslashes and network roots, the host's
// code page 437 names reaching the disk as UTF-8, devices such as NUL, read-only files and files
// another program holds without sharing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>

#include "files/file_error.hpp"
#include "files/line_file.hpp"
#include "platform/platform.hpp"
#include "support/file_error_code.hpp"
#include "support/temp_dir.hpp"

namespace {

TEST(WindowsPathTest, HostPathsInCodePage437BecomeUtf8) {
  const struct {
    std::string bytes;
    std::string path;
  } rows[] = {
      {"C:\\PCB\\MAIN\\CNAMES", "C:\\PCB\\MAIN\\CNAMES"},
      {"C:\\PCB\\\x8eRGER\\UPLOADS.LST", "C:\\PCB\\\xc3\x84RGER\\UPLOADS.LST"},  // Ä
      {"\x81\xe1\xa4.DIR", "\xc3\xbc\xc3\x9f\xc3\xb1.DIR"},                      // üßñ
      {"BOX\xb3\xdb", "BOX\xe2\x94\x82\xe2\x96\x88"},                            // │█
      {"", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bytes);
    std::string path = "left from before";
    platform::hostPathBytesToPath(row.bytes, path);
    EXPECT_EQ(path, row.path);
  }
}

TEST(WindowsPathTest, KnowsTheRootsOfAbsolutePaths) {
  const struct {
    const char* path;
    std::size_t root;
  } rows[] = {
      {"C:\\PCB", 3},
      {"c:/pcb", 3},
      {"D:\\", 3},
      {"\\\\server\\share\\PCB", 15},
      {"\\\\server\\share", 14},
      {"\\PCB", 0},
      {"C:PCB", 0},
      {"PCB\\MAIN", 0},
      {"", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(platform::absoluteRootLength(row.path), row.root);
  }
  EXPECT_TRUE(platform::isPathSeparator('\\'));
  EXPECT_TRUE(platform::isPathSeparator('/'));
  EXPECT_EQ(platform::pathSeparator(), '\\');
  EXPECT_TRUE(platform::drivePathsAreNative());
}

TEST(WindowsFileTest, DevicesAreNoFilesAndAreWrittenInPlace) {
  ScopedTempDir dir;
  LineFile device;
  device.bind("NUL");
  EXPECT_FALSE(device.probe());
  EXPECT_EQ(device.check().state, Presence::State::kNotRegular);
  device.openWrite();
  device.writeLine("gone");
  device.close();
  EXPECT_EQ(listDirectory("."), "");
}

TEST(WindowsFileTest, AReadOnlyFileIsReadButNeverReplaced) {
  ScopedTempDir dir;
  writeFile("LOCKED.TXT", "old\r\n");
  std::filesystem::permissions("LOCKED.TXT",
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  LineFile file;
  file.bind("LOCKED.TXT");
  EXPECT_TRUE(file.probe());
  EXPECT_EQ(errorCodeOf([&] { file.openWrite(); }), EACCES);
  EXPECT_EQ(readFile("LOCKED.TXT"), "old\r\n");
  EXPECT_EQ(listDirectory("."), "LOCKED.TXT ");
}

TEST(WindowsFileTest, AFileHeldWithoutSharingIsUnreadableAndKeptWhole) {
  ScopedTempDir dir;
  writeFile("HELD.TXT", "old\r\n");
  const HANDLE held = ::CreateFileW(L"HELD.TXT", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  LineFile file;
  file.bind("HELD.TXT");
  const Presence presence = file.check();
  EXPECT_EQ(presence.state, Presence::State::kUnreadable);
  EXPECT_EQ(presence.error, EACCES);
  EXPECT_EQ(errorCodeOf([&] { file.openWrite(); }), EACCES);
  ::CloseHandle(held);
  EXPECT_EQ(readFile("HELD.TXT"), "old\r\n");
  EXPECT_EQ(listDirectory("."), "HELD.TXT ");
}

// A bulletin a caller is reading is held open as the C runtime (and DOSBox) opens it,
// sharing reading and writing but not its deletion: Windows replaces no such file, so the
// replacement waits for the reader, and gives up whole when the reader stays.
TEST(WindowsFileTest, ReplacesAFileOnceItsReaderLetsGo) {
  ScopedTempDir dir;
  const auto openAsReader = [] {
    return ::CreateFileW(L"NOVLST.0", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  const auto replace = [] {
    LineFile file;
    file.bind("NOVLST.0");
    file.openWrite();
    file.writeLine("new");
    file.close();
  };
  writeFile("NOVLST.0", "old\r\n");
  const HANDLE brief = openAsReader();
  ASSERT_NE(brief, INVALID_HANDLE_VALUE);
  std::thread reader([brief] {
    ::Sleep(300);
    ::CloseHandle(brief);
  });
  EXPECT_EQ(errorCodeOf(replace), 0);
  reader.join();
  EXPECT_EQ(readFile("NOVLST.0"), "new\r\n");
  EXPECT_EQ(listDirectory("."), "NOVLST.0 ");

  const HANDLE staying = openAsReader();
  ASSERT_NE(staying, INVALID_HANDLE_VALUE);
  EXPECT_EQ(errorCodeOf(replace), EACCES);
  ::CloseHandle(staying);
  EXPECT_EQ(readFile("NOVLST.0"), "new\r\n");
  EXPECT_EQ(listDirectory("."), "NOVLST.0 ");
}

// Whether this system renames over a file the POSIX way (Windows 10 1607 and later on NTFS;
// Wine has no such rename), asked as replaceFile() asks it.
bool systemRenamesThePosixWay() {
  writeFile("PROBE.NEW", "");
  const HANDLE file = ::CreateFileW(L"PROBE.NEW", DELETE | SYNCHRONIZE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  wchar_t full[MAX_PATH];
  const DWORD length = ::GetFullPathNameW(L"PROBE.OLD", MAX_PATH, full, nullptr);
  struct {
    DWORD flags;
    HANDLE root;
    DWORD nameBytes;
    WCHAR name[MAX_PATH];
  } info{0x1 | 0x2, nullptr, static_cast<DWORD>(length * sizeof(WCHAR)), {}};
  std::copy(full, full + length, info.name);
  const bool renamed = ::SetFileInformationByHandle(
      file, static_cast<FILE_INFO_BY_HANDLE_CLASS>(22), &info, sizeof info);
  ::CloseHandle(file);
  std::filesystem::remove(renamed ? "PROBE.OLD" : "PROBE.NEW");
  return renamed;
}

// A reader that shares the deletion of the bulletin it holds (as most programs but the C
// runtime's do) keeps reading the old one while the new one takes its name, where the
// system renames the POSIX way. Without that rename Windows replaces no open file at all,
// so the replacement waits its two seconds and then gives up whole, as for any holder.
TEST(WindowsFileTest, ReplacesAFileWhoseReaderSharesItsDeletionWhereTheSystemCan) {
  ScopedTempDir dir;
  const bool posixWay = systemRenamesThePosixWay();
  writeFile("NOVLST.0", "old\r\n");
  const HANDLE reader = ::CreateFileW(L"NOVLST.0", GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  LineFile file;
  file.bind("NOVLST.0");
  const int error = errorCodeOf([&] {
    file.openWrite();
    file.writeLine("new");
    file.close();
  });
  char held[8] = {};
  DWORD got = 0;
  EXPECT_TRUE(::ReadFile(reader, held, sizeof held, &got, nullptr));
  ::CloseHandle(reader);
  EXPECT_EQ(std::string(held, got), "old\r\n");
  if (posixWay) {
    EXPECT_EQ(error, 0);
    EXPECT_EQ(readFile("NOVLST.0"), "new\r\n");
  } else {
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(readFile("NOVLST.0"), "old\r\n");
  }
  EXPECT_EQ(listDirectory("."), "NOVLST.0 ");
}

}  // namespace
