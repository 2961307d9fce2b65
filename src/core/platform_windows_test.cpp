// What only Windows has: paths with drive letters, backslashes and network roots, the host's
// code page 437 names reaching the disk as UTF-8, devices such as NUL, read-only files, files
// another program holds without sharing, and the lock file of a working directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "core/file_error.hpp"
#include "core/line_file.hpp"
#include "core/platform.hpp"
#include "host/drive_map.hpp"
#include "run/leftover_temporaries.hpp"
#include "run/run_lock.hpp"
#include "support/binary_run.hpp"
#include "support/file_error_code.hpp"
#include "support/one_conference_board.hpp"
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

TEST(WindowsLockTest, TheLockFileIsHiddenIsNoLeftoverAndGoesWithTheLock) {
  ScopedTempDir dir;
  {
    RunLock lock;
    std::vector<std::string> names;
    ASSERT_EQ(platform::listDirectory(".", names), 0);
    ASSERT_EQ(names, std::vector<std::string>{"NOVLST.LCK"});
    EXPECT_FALSE(isLeftoverTemporary(names[0]));
    const DWORD attributes = ::GetFileAttributesW(L"NOVLST.LCK");
    // Marked for deletion, the file cannot even be asked for its attributes any more.
    EXPECT_TRUE(attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_HIDDEN));
    removeLeftoverTemporaries();
    EXPECT_EQ(errorCodeOf([] { RunLock second; }), FileError::kLocked);
  }
  EXPECT_EQ(listDirectory("."), "");
  // A lock file that was left (its holder ended before it could mark it) locks nothing.
  writeFile("NOVLST.LCK", "");
  {
    RunLock lock;
    EXPECT_EQ(errorCodeOf([] { RunLock second; }), FileError::kLocked);
  }
  EXPECT_EQ(listDirectory("."), "");
}

// Only another run gives 11, which says to wait; a NOVLST.LCK that no run can open (a
// directory, a read-only file) ends every run with the system's code and what is wrong, until
// the sysop mends it, and then the lock works again.
TEST(WindowsLockTest, ALockFileNoRunCanOpenIsReportedForWhatItIs) {
  ScopedTempDir dir;
  const struct {
    const char* what;
    std::function<void()> make;
    std::function<void()> mend;
    int code;
    const char* message;
  } rows[] = {
      {"a directory", [] { std::filesystem::create_directory("NOVLST.LCK"); },
       [] { std::filesystem::remove("NOVLST.LCK"); }, EISDIR,
       "error 21: cannot lock the working directory (NOVLST.LCK is a directory)"},
      {"read-only",
       [] {
         writeFile("NOVLST.LCK", "");
         ::SetFileAttributesW(L"NOVLST.LCK", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
       },
       [] {
         ::SetFileAttributesW(L"NOVLST.LCK", FILE_ATTRIBUTE_NORMAL);
         std::filesystem::remove("NOVLST.LCK");
       },
       EACCES, "error 13: cannot lock the working directory (NOVLST.LCK is read-only)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    row.make();
    try {
      RunLock lock;
      ADD_FAILURE() << "locked";
    } catch (const FileError& error) {
      EXPECT_EQ(error.code(), row.code);
      EXPECT_EQ(std::string(error.what()), row.message);
    }
    row.mend();
    EXPECT_EQ(errorCodeOf([] { RunLock lock; }), 0);
  }
}

// A whole run in a directory whose NOVLST.LCK is a directory: the error on standard error,
// nothing read or written; with the lock file's name free again the run goes through.
TEST(WindowsLockTest, ARunEndsWithTheLockFilesProblemAndTouchesNothing) {
  ScopedTempDir dir;
  writeOneConferenceBoard();
  std::filesystem::create_directory("NOVLST.LCK");
  const auto before = snapshot();
  const Outcome refused = runBinary({"--date", "2026-03-05"});
  EXPECT_EQ(refused.status, EISDIR);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "novlst: error 21: cannot lock the working directory (NOVLST.LCK is a directory)\n");
  EXPECT_EQ(snapshot(), before);
  std::filesystem::remove("NOVLST.LCK");
  EXPECT_EQ(runBinary({"--date", "2026-03-05"}).status, 0);
  EXPECT_NE(readFile("NOVLST.0"), "");
}

// "/?" asks for the help as --help does, and the help's examples are typed as on Windows:
// a board's drive copied to a Windows folder, yesterday's date worked out by PowerShell.
TEST(WindowsCommandLineTest, SlashQuestionIsHelpWithWindowsExamples) {
  ScopedTempDir dir;
  const Outcome help = runBinary({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* example : {"--drive C=D:\\BBS\\C", "in PowerShell:",
                              "--date (Get-Date).AddDays(-1).ToString('yyyy-MM-dd')"}) {
    EXPECT_NE(help.out.find(example), std::string::npos) << example << "\n" << help.out;
  }
  for (const char* posix : {"$(", "/srv/"}) {
    EXPECT_EQ(help.out.find(posix), std::string::npos) << posix << "\n" << help.out;
  }
  const Outcome slash = runBinary({"/?"});
  EXPECT_EQ(slash.status, 0);
  EXPECT_EQ(slash.err, "");
  EXPECT_EQ(slash.out, help.out);
  // It stands alone, as --help does.
  const Outcome mixed = runBinary({"--dry-run", "/?"});
  EXPECT_EQ(mixed.status, 2);
  EXPECT_EQ(mixed.out, "");
  EXPECT_EQ(mixed.err, "novlst: /? stands alone (try novlst --help)\n");
  EXPECT_EQ(listDirectory("."), "");
}

}  // namespace
