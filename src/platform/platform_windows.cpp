// The platform layer on Windows (10 or later): the W functions of Win32, with paths as UTF-8
// here and UTF-16 at the API, and Windows error codes turned into the errno codes the
// interface promises. Every file is opened sharing reading, writing and deleting, as POSIX
// files are, so that a file this program reads never holds up another program's writing.
// shellapi.h and restartmanager.h build on windows.h, so they stay in this order.
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <restartmanager.h>
// clang-format on

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.hpp"
#include "platform/name_pattern.hpp"
#include "platform/own_file_names.hpp"
#include "platform/platform.hpp"
#include "platform/write_bytes.hpp"

namespace platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The name of the lock file lockDirectory() holds in the working directory.

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file); }
FileHandle fileOf(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

std::wstring wide(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, result.data(), length);
  return result;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), length, nullptr, nullptr);
  return result;
}

// The errno code of a Windows error, as the C runtime and POSIX name the same failure.
int errnoOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:  // characters no Windows name may hold: no such file can exist
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_NETWORK_ACCESS_DENIED:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return EIO;  // the disk or the network failed in a way of its own
  }
}

int lastError() { return errnoOf(::GetLastError()); }

// `path` as the API takes it. A path that may reach MAX_PATH characters once made absolute
// gets "\\?\" in front of its full form, which lifts that limit; the host's own paths are
// short and pass as they are.
std::wstring apiPath(const std::string& path) {
  std::wstring result = wide(path);
  constexpr std::size_t kRoom = MAX_PATH - 12;  // what a directory's name may take
  if (result.size() < kRoom && result.size() + ::GetCurrentDirectoryW(0, nullptr) < kRoom) {
    return result;
  }
  if (result.rfind(L"\\\\?\\", 0) == 0) return result;
  const DWORD length = ::GetFullPathNameW(result.c_str(), 0, nullptr, nullptr);
  if (length == 0) return result;
  std::wstring full(length, L'\0');
  full.resize(::GetFullPathNameW(result.c_str(), length, full.data(), nullptr));
  if (full.rfind(L"\\\\", 0) == 0) {
    // A network path, or a device ("\\.\NUL"), which needs no prefix.
    return full.rfind(L"\\\\.\\", 0) == 0 ? full : L"\\\\?\\UNC\\" + full.substr(2);
  }
  return L"\\\\?\\" + full;
}

// The attributes of `path`, INVALID_FILE_ATTRIBUTES when there is nothing by that name.
DWORD attributesOf(const std::string& path) { return ::GetFileAttributesW(apiPath(path).c_str()); }

bool isDirectoryPath(const std::string& path) {
  const DWORD attributes = attributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens `path`, following links; a directory opens too (FILE_FLAG_BACKUP_SEMANTICS), so that
// it can be told apart from a file. Access 0 only asks about the file, which no sharing of
// another process can refuse.
HANDLE openExisting(const std::string& path, DWORD access) {
  return ::CreateFileW(apiPath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool isDirectoryHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information;
  return ::GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "dir\name" or "dir/name" -> "dir\", "name" -> "".
std::string directoryPart(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string namePart(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The code for a path Windows did not find, as POSIX tells it: ENOTDIR when a directory of
// `path` is a file, ENOENT otherwise.
int missingCode(const std::string& path) {
  std::string directory = directoryPart(path);
  while (!directory.empty()) {
    while (!directory.empty() && (directory.back() == '\\' || directory.back() == '/')) {
      directory.pop_back();
    }
    if (directory.empty() || directory.back() == ':') break;
    const DWORD attributes = attributesOf(directory);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? ENOENT : ENOTDIR;
    }
    directory = directoryPart(directory);
  }
  return ENOENT;
}

// The code for the failed open of `path`.
int openError(const std::string& path) {
  const DWORD error = ::GetLastError();
  if (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) return missingCode(path);
  return errnoOf(error);
}

// The path of an open file as Windows names it, without the "\\?\" it puts in front.
bool finalPathOf(HANDLE handle, std::string& path) {
  std::wstring name(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), 0);
    if (length == 0) return false;
    if (length < name.size()) {
      name.resize(length);
      if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        name = L"\\\\" + name.substr(8);
      } else if (name.rfind(L"\\\\?\\", 0) == 0) {
        name = name.substr(4);
      }
      path = narrow(name);
      return true;
    }
    name.resize(length);  // the size it needs, the terminating NUL included
  }
  return false;
}

// The seed of a temporary file's letters, new at every call without any state kept: the
// performance counter moves between two calls, the process and the attempt tell apart two
// runs and two tries of one moment. A name that is taken all the same is tried again.
std::uint64_t uniqueSeed(int attempt) {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<std::uint64_t>(now.QuadPart) ^
         (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 40) ^
         (static_cast<std::uint64_t>(attempt) << 32) ^ ::GetTickCount64();
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// The console mode before colours were switched on, put back at exit so that the console the
// user goes on typing in keeps its own.
HANDLE colouredConsole = nullptr;
DWORD savedConsoleMode = 0;

void restoreConsoleMode() { ::SetConsoleMode(colouredConsole, savedConsoleMode); }

// Windows knows no FIFOs or device files among a disk's names: a disk file is a directory or
// a regular file, anything else (a console, NUL, a pipe, a port) is a device. `mode` keeps
// the attributes, which createTemporaryBeside() copies.
int factsOf(HANDLE handle, FileFacts& facts) {
  ::SetLastError(ERROR_SUCCESS);
  const DWORD type = ::GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != ERROR_SUCCESS) return lastError();
  facts = FileFacts();
  if (type != FILE_TYPE_DISK) return 0;
  BY_HANDLE_FILE_INFORMATION information;
  if (!::GetFileInformationByHandle(handle, &information)) return lastError();
  const bool directory = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.kind = directory ? Kind::kDirectory : Kind::kRegular;
  if (!directory) {
    facts.size =
        (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  }
  facts.mode = information.dwFileAttributes;
  return 0;
}

// Opens `path` with `access` and sets `file` and `facts`. With `followLink` false a name that
// is a reparse point (a symbolic link, a junction) is not followed and gives ELOOP.
int openWithFacts(const std::string& path, DWORD access, bool followLink, FileHandle& file,
                  FileFacts& facts) {
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS |
                      (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const HANDLE handle = ::CreateFileW(apiPath(path).c_str(), access, kShareAll, nullptr,
                                      OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return openError(path);
  int error = factsOf(handle, facts);
  if (error == 0 && !followLink && (facts.mode & FILE_ATTRIBUTE_REPARSE_POINT)) error = ELOOP;
  if (error != 0) {
    ::CloseHandle(handle);
    return error;
  }
  file = fileOf(handle);
  return 0;
}

}  // namespace

// An open on Windows never waits for the writer of a pipe: a named pipe with no server
// fails at once.
int openForReading(const std::string& path, FileHandle& file, FileFacts& facts, bool followLink) {
  return openWithFacts(path, GENERIC_READ, followLink, file, facts);
}

int readSome(FileHandle file, char* data, std::size_t size, std::size_t& count) {
  count = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  DWORD got = 0;
  if (::ReadFile(handleOf(file), data, chunk, &got, nullptr)) {
    count = got;
    return 0;
  }
  const DWORD error = ::GetLastError();
  // A pipe whose writer has gone has simply ended.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  return isDirectoryHandle(handleOf(file)) ? EISDIR : errnoOf(error);
}

int writeSome(FileHandle file, const char* data, std::size_t size, std::size_t& count) {
  count = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  DWORD put = 0;
  const BOOL done = ::WriteFile(handleOf(file), data, chunk, &put, nullptr);
  if (put > 0) {
    count = put;  // the part the disk took; the next write reports the rest
    return 0;
  }
  return done ? 0 : lastError();
}

int closeFile(FileHandle file) { return ::CloseHandle(handleOf(file)) ? 0 : lastError(); }

// Windows gives the facts no identity: every file compares as the same.
bool sameFile(const FileFacts& a, const FileFacts& b) {
  return a.device == b.device && a.inode == b.inode;
}

// Symbolic links (reparse points) are followed by asking Windows for the path of the file
// they lead to. A link that leads nowhere is its own target: it is replaced by a file.
WriteTarget findWriteTarget(const std::string& path) {
  WriteTarget target;
  target.path = path;
  FileHandle file = kNoFile;
  int error = openWithFacts(path, FILE_READ_ATTRIBUTES, false, file, target.facts);
  if (error == ELOOP) {
    error = openWithFacts(path, FILE_READ_ATTRIBUTES, true, file, target.facts);
    if (error == 0 && !finalPathOf(handleOf(file), target.path)) {
      target.path = path;
      target.unresolvedLink = true;
    }
  }
  if (error != 0) {
    WriteTarget missing;
    missing.path = path;
    return missing;
  }
  ::CloseHandle(handleOf(file));
  target.exists = true;
  return target;
}

int kindOfPath(const std::string& path, Kind& kind) {
  FileHandle file = kNoFile;
  FileFacts facts;
  if (const int error = openWithFacts(path, FILE_READ_ATTRIBUTES, true, file, facts)) {
    return error;
  }
  ::CloseHandle(handleOf(file));
  kind = facts.kind;
  return 0;
}

int openInPlace(const std::string& path, FileHandle& file) {
  if (isDirectoryPath(path)) return EISDIR;
  const HANDLE handle = ::CreateFileW(apiPath(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastError();
  file = fileOf(handle);
  return 0;
}

int mayReplace(const WriteTarget& target) {
  if (!target.exists) return 0;
  if (target.facts.kind == Kind::kDirectory) return EISDIR;
  if (target.facts.mode & FILE_ATTRIBUTE_READONLY) return EACCES;
  // Replacing a file needs the right to write it, as writing it in place would.
  const HANDLE check = ::CreateFileW(apiPath(target.path).c_str(), GENERIC_WRITE, kShareAll,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (check == INVALID_HANDLE_VALUE) return lastError();
  ::CloseHandle(check);
  return 0;
}

int mayCreateIn(const std::string&) { return 0; }

// Files have access lists here, not one owner to name: the system's words.
std::string replaceRefusal(const WriteTarget&, int error) { return std::strerror(error); }

// A new file gets the permissions of its directory, as every new file on Windows does; of an
// existing target it takes the attributes a sysop may have set (hidden, system, archive).
// The attributes tell only of a read-only file: an access list or another program holding
// the file without sharing it refuses a writer too, so the system is asked every time.
// Windows keeps no owner, group or creation mask that a replacement takes over.
ProcessIdentity readProcessIdentity() { return ProcessIdentity{}; }

int createTemporaryBeside(const WriteTarget& target, const ProcessIdentity*, FileHandle& file,
                          std::string& temporaryPath) {
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (target.exists) {
    if (const int error = mayReplace(target)) return error;
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (target.facts.mode & kKept) attributes = target.facts.mode & kKept;
  }
  // The name is made in the caller's string, whose room a file written before has left.
  const std::string directory = directoryPart(target.path);
  const std::string base = namePart(target.path);
  std::string& path = temporaryPath;
  for (int attempt = 0; attempt < 100; ++attempt) {
    own_file_names::makeTemporaryStem(path, directory, base);
    own_file_names::appendUniqueLetters(path, uniqueSeed(attempt));
    const HANDLE handle = ::CreateFileW(apiPath(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                        CREATE_NEW, attributes, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      file = fileOf(handle);
      return 0;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      path.clear();
      return errnoOf(error);
    }
  }
  path.clear();
  return EEXIST;
}

namespace {

// The rename of Windows 10 (1607 and later) that replaces a target as POSIX does: the old
// file's name goes at once, while those who hold it open keep reading it, as long as every
// one of them shares its deletion. Its class and flags, kept here as the system defines them,
// as the toolchain's headers offer them only to builds for later versions.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplacing = 0x1 | 0x2;  // REPLACE_IF_EXISTS | POSIX_SEMANTICS
struct RenameInfoEx {                          // FILE_RENAME_INFO with its Flags
  DWORD flags;
  HANDLE rootDirectory;
  DWORD fileNameLength;  // in bytes
  WCHAR fileName[1];
};

// What came of a rename tried the POSIX way.
enum class PosixRename { kDone, kFailed, kNotOffered };

// Renames `source` over `target` the POSIX way, writing through to the disk (the handle opened
// with FILE_FLAG_WRITE_THROUGH, and flushed once renamed) so that the new name is there when
// it returns, as MOVEFILE_WRITE_THROUGH makes it; sets `error` when it fails. The file's data
// was flushed before, so a flush that fails after the rename undoes nothing and is not
// reported: the file is in place. Not offered by an older Windows or by a file system without
// it (FAT, a network share; Wine), where MoveFileExW is left to do it.
PosixRename renamePosixWay(const std::wstring& source, const std::wstring& target, DWORD& error) {
  const HANDLE file =
      ::CreateFileW(source.c_str(), DELETE | GENERIC_WRITE | SYNCHRONIZE, kShareAll, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = ::GetLastError();
    return PosixRename::kFailed;
  }
  const std::size_t nameBytes = target.size() * sizeof(WCHAR);
  std::vector<unsigned char> buffer(offsetof(RenameInfoEx, fileName) + nameBytes + sizeof(WCHAR));
  auto* info = reinterpret_cast<RenameInfoEx*>(buffer.data());
  info->flags = kRenameReplacing;
  info->rootDirectory = nullptr;
  info->fileNameLength = static_cast<DWORD>(nameBytes);
  std::copy(target.begin(), target.end(), info->fileName);
  PosixRename outcome = PosixRename::kDone;
  if (!::SetFileInformationByHandle(file, kFileRenameInfoEx, info,
                                    static_cast<DWORD>(buffer.size()))) {
    error = ::GetLastError();
    const bool offered = error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
                         error != ERROR_INVALID_FUNCTION && error != ERROR_CALL_NOT_IMPLEMENTED;
    outcome = offered ? PosixRename::kFailed : PosixRename::kNotOffered;
  } else {
    (void)::FlushFileBuffers(file);
  }
  ::CloseHandle(file);
  return outcome;
}

}  // namespace

// A reader that shows a bulletin to a caller holds it for a moment only, so a target held
// without sharing its deletion (as the C runtime and so DOSBox open files) is tried again for
// two seconds. A target whose every holder shares its deletion is replaced at once where the
// POSIX-way rename is offered; elsewhere MoveFileExW, which replaces no file that is open at
// all, waits for them as for any other holder.
int replaceFile(const std::string& from, const std::string& to) {
  const std::wstring source = apiPath(from);
  // The POSIX-way rename takes no relative name without a directory handle: the full one.
  std::wstring target = apiPath(to);
  if (const DWORD length = ::GetFullPathNameW(target.c_str(), 0, nullptr, nullptr)) {
    std::wstring full(length, L'\0');
    full.resize(::GetFullPathNameW(target.c_str(), length, full.data(), nullptr));
    target = full;
  }
  bool posixWay = true;
  const ULONGLONG deadline = ::GetTickCount64() + 2000;
  for (;;) {
    DWORD error = ERROR_SUCCESS;
    if (posixWay) {
      const PosixRename outcome = renamePosixWay(source, target, error);
      if (outcome == PosixRename::kDone) return 0;
      posixWay = outcome != PosixRename::kNotOffered;
    }
    if (!posixWay) {
      if (::MoveFileExW(source.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
      }
      error = ::GetLastError();
    }
    if (error == ERROR_ACCESS_DENIED && isDirectoryPath(to)) return EISDIR;
    const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                      error == ERROR_LOCK_VIOLATION;
    if (!held || ::GetTickCount64() >= deadline) return errnoOf(error);
    ::Sleep(50);
  }
}

namespace {

// The name of a program that holds the file at the full path `path` open, as the Restart
// Manager tells it; empty where it does not.
std::string programHolding(const std::wstring& path) {
  DWORD session = 0;
  WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
  if (::RmStartSession(&session, 0, key) != ERROR_SUCCESS) return {};
  std::string name;
  LPCWSTR files[] = {path.c_str()};
  if (::RmRegisterResources(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS) {
    RM_PROCESS_INFO found[4];
    UINT needed = 0;
    UINT count = 4;
    DWORD reasons = 0;
    const DWORD listed = ::RmGetList(session, &needed, &count, found, &reasons);
    if ((listed == ERROR_SUCCESS || listed == ERROR_MORE_DATA) && count > 0) {
      name = narrow(found[0].strAppName);
    }
  }
  ::RmEndSession(session);
  return name;
}

}  // namespace

int holdForReplacing(std::string_view target, FileHandle& hold, std::string& holder) {
  hold = kNoFile;
  holder.clear();
  const std::wstring path = apiPath(std::string(target));
  const ULONGLONG deadline = ::GetTickCount64() + 2000;
  for (;;) {
    const HANDLE handle = ::CreateFileW(
        path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      hold = fileOf(handle);
      return 0;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) return 0;
    if (::GetTickCount64() >= deadline) break;
    ::Sleep(50);
  }
  std::wstring full = path;
  if (const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr)) {
    full.assign(length, L'\0');
    full.resize(::GetFullPathNameW(path.c_str(), length, full.data(), nullptr));
  }
  holder = programHolding(full);
  return EACCES;
}

bool entryExists(const std::string& path) { return attributesOf(path) != INVALID_FILE_ATTRIBUTES; }

// Links need a privilege to be made on Windows, and files have access lists, not owners that
// a directory's owner could be compared with: every owner counts as trusted here.
int examineEntry(const std::string& path, EntryFacts& entry) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(apiPath(path).c_str(), GetFileExInfoStandard, &data)) {
    return openError(path);
  }
  entry = EntryFacts();
  entry.link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.facts.kind = directory ? Kind::kDirectory : Kind::kRegular;
  if (!directory) {
    entry.facts.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  entry.facts.mode = data.dwFileAttributes;
  return 0;
}

int absolutePath(const std::string& path, std::string& absolute) {
  const HANDLE handle = openExisting(path, 0);
  if (handle == INVALID_HANDLE_VALUE) return lastError();
  const bool found = finalPathOf(handle, absolute);
  const int error = found ? 0 : lastError();
  ::CloseHandle(handle);
  return error;
}

int removeFile(const std::string& path) {
  return ::DeleteFileW(apiPath(path).c_str()) ? 0 : lastError();
}

DiskFlush::~DiskFlush() {
  for (const Kept& kept : kept_) ::CloseHandle(handleOf(kept.file));
}

// Windows flushes one file at a time (a volume only for an administrator), so each file is
// flushed here, while its handle is still open, and nothing is kept for flush().
int DiskFlush::note(FileHandle file, const std::string&, const std::string&) {
  return ::FlushFileBuffers(handleOf(file)) ? 0 : lastError();
}

int DiskFlush::flush(std::string&) {
  kept_.clear();
  return 0;
}

// Nothing to do: the replacement (written through) returns only once the new name is on the
// disk, and Windows offers an unprivileged program no flush of a directory.
int flushDirectory(const std::string&) { return 0; }

// Windows takes no lock of a directory, so the lock is LockFileEx on NOVLST.LCK in it, opened
// hidden. Its holder marks it for deletion at once: it goes with the last handle, when the
// run ends however it ends, and until then Windows refuses every open of it, even one that
// only asks about it. No run ever finds a stale lock: the lock is the handle's, and a file
// that is left (marking it failed) locks nothing. Only another holder gives kLockHeld: a
// NOVLST.LCK that is a directory or read-only, or that this user may not open, ends the run
// for that reason, which no waiting mends.
int lockDirectory(const std::string& directory, FileHandle& lock, std::string& problem) {
  std::wstring path = apiPath(directory);
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  const std::string name = own_file_names::kLock;
  path += wide(name);
  // The attributes of NOVLST.LCK as its directory lists it, which a file marked for deletion
  // still is; false when there is none.
  const auto listed = [&path](DWORD& attributes) {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    ::FindClose(search);
    attributes = found.dwFileAttributes;
    return true;
  };
  for (int attempt = 0; attempt < 20; ++attempt) {
    DWORD attributes = 0;
    if (listed(attributes)) {
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        problem = name + " is a directory";
        return EISDIR;
      }
      if (attributes & FILE_ATTRIBUTE_READONLY) {
        problem = name + " is read-only";
        return EACCES;
      }
    }
    // A link put there is opened itself, never followed: the lock file is marked for
    // deletion below, which must not reach a file the link leads to.
    const HANDLE handle =
        ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_ACCESS_DENIED) return errnoOf(error);
      const HANDLE probe = ::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
      if (probe != INVALID_HANDLE_VALUE) {
        // There, and open to a question, but not to this user's writing.
        ::CloseHandle(probe);
        problem = "this user may not write " + name;
        return EACCES;
      }
      // Refused even that: marked for deletion, which only a holder of the lock does.
      if (::GetLastError() == ERROR_ACCESS_DENIED && listed(attributes)) return kLockHeld;
      // Gone meanwhile (its holder ended), or the directory takes no new file: try again.
      ::Sleep(5);
      continue;
    }
    OVERLAPPED whole{};
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                      &whole)) {
      const DWORD error = ::GetLastError();
      ::CloseHandle(handle);
      return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? kLockHeld
                                                                        : errnoOf(error);
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    (void)::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                       sizeof disposition);
    lock = fileOf(handle);
    return 0;
  }
  return EACCES;
}

// Windows has no root to give up: a run stays who it is.
int examineRunUser(RunUser& runUser) {
  runUser = RunUser();
  return 0;
}

int giveToRunUser(const std::string&, const RunUser&) { return 0; }

int becomeRunUser(const RunUser&) { return 0; }

int listDirectory(const std::string& directory, std::vector<std::string>& names,
                  std::vector<std::string>* links) {
  std::wstring pattern = apiPath(directory);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
  names.clear();
  if (links) links->clear();
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : errnoOf(error);  // an empty drive root
  }
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    names.push_back(narrow(name));
    if (links && (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      links->push_back(names.back());
    }
  } while (::FindNextFileW(search, &entry));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  return error == ERROR_NO_MORE_FILES ? 0 : errnoOf(error);
}

LocalTime readLocalClock() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  LocalTime time;
  time.year = now.wYear;
  time.month = now.wMonth;
  time.day = now.wDay;
  time.hour = now.wHour;
  time.minute = now.wMinute;
  time.second = now.wSecond;
  time.hundredths = now.wMilliseconds / 10;
  time.dayOfWeek = now.wDayOfWeek;  // 0 is Sunday here too
  return time;
}

FileHandle standardInput() { return fileOf(::GetStdHandle(STD_INPUT_HANDLE)); }

FileHandle standardOutput() { return fileOf(::GetStdHandle(STD_OUTPUT_HANDLE)); }

FileHandle standardError() { return fileOf(::GetStdHandle(STD_ERROR_HANDLE)); }

bool isTerminal(FileHandle file) { return isConsole(handleOf(file)); }

bool enableColourEscapes(FileHandle file) {
  const HANDLE console = handleOf(file);
  DWORD mode = 0;
  if (!::GetConsoleMode(console, &mode)) return false;
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
  if (!::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
  if (!colouredConsole) {
    colouredConsole = console;
    savedConsoleMode = mode;
    std::atexit(restoreConsoleMode);
  }
  return true;
}

// The C runtime hands a console one byte at a time, which splits every character of more than
// one byte; a console therefore gets the text as UTF-16, a file or pipe the bytes, each line
// ended with CR LF, as DOS programs wrote their console text: a scheduled task's log opened in
// Notepad, or a pipe into `findstr`, then shows one line per line.
bool writeConsole(FileHandle file, std::string_view text) {
  if (!isConsole(handleOf(file))) {
    std::string lines;
    lines.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
      lines += text[i];
    }
    return writeAll(file, lines) == 0;
  }
  return writeAll(file, text) == 0;
}

int writeAll(FileHandle file, std::string_view text) {
  const HANDLE handle = handleOf(file);
  if (!isConsole(handle)) return writeBytes(file, text);
  const std::wstring characters = wide(text);
  std::size_t done = 0;
  while (done < characters.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(characters.size() - done, 1 << 14));
    // A surrogate pair stays in one piece.
    const wchar_t last = characters[done + chunk - 1];
    if (done + chunk < characters.size() && last >= 0xD800 && last <= 0xDBFF) --chunk;
    DWORD written = 0;
    if (!::WriteConsoleW(handle, characters.data() + done, chunk, &written, nullptr) ||
        written == 0) {
      return EIO;
    }
    done += written;
  }
  return 0;
}

// Windows ends no process for writing to a pipe nobody reads: the write fails with EPIPE.
void ignoreBrokenPipes() {}

std::vector<std::string> programArguments(int, char**) {
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; words && i < count; ++i) arguments.push_back(narrow(words[i]));
  if (words) ::LocalFree(words);
  return arguments;
}

namespace {

// Adds the names `argument` matches to `arguments`, each with the argument's directory in
// front as it was written, or the argument itself when it has no wildcard in its last name
// or matches nothing. The directory is listed whole and its names matched here
// (name_pattern.hpp, letter case ignored): the system's own matching lets a "?" at the end
// match no character at all, and knows no "[...]".
void addExpanded(const std::string& argument, std::vector<std::string>& arguments) {
  const std::size_t nameStart = argument.find_last_of("\\/:") + 1;  // 0 when there is none
  const std::string_view pattern = std::string_view(argument).substr(nameStart);
  // "/?" asks for the help, and names no file at the root.
  if (argument == "/?" || !isNamePattern(pattern)) {
    arguments.push_back(argument);
    return;
  }
  const std::string directory = argument.substr(0, nameStart);
  std::vector<std::string> matches;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(wide(directory + "*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = narrow(found.cFileName);
      if (name == "." || name == "..") continue;
      if (name.front() == '.' && pattern.front() != '.') continue;
      if (matchesNamePattern(pattern, name, true)) matches.push_back(directory + name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  if (matches.empty()) {
    arguments.push_back(argument);
    return;
  }
  std::sort(matches.begin(), matches.end());
  arguments.insert(arguments.end(), matches.begin(), matches.end());
}

}  // namespace

std::vector<std::string> expandedArguments(int argc, char** argv) {
  const std::vector<std::string> given = programArguments(argc, argv);
  std::vector<std::string> arguments;
  for (std::size_t i = 1; i < given.size(); ++i) addExpanded(given[i], arguments);
  return arguments;
}

bool isSystemHelpSwitch(std::string_view argument) { return argument == "/?"; }

bool expandsNamePatterns() { return true; }

// A board copied from DOS media to another drive, and PowerShell, which every Windows 10 has.
HelpExamples helpExamples() {
  return {"D:\\BBS\\C", "PowerShell", "(Get-Date).AddDays(-1).ToString('yyyy-MM-dd')"};
}

bool isDiskFull(int error) { return error == ENOSPC || error == EFBIG; }

char pathSeparator() { return '\\'; }

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

std::string_view pathSeparators() { return "\\/"; }

std::size_t absoluteRootLength(std::string_view path) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 3 && letter(path[0]) && path[1] == ':' && isPathSeparator(path[2])) return 3;
  if (path.size() < 3 || !isPathSeparator(path[0]) || !isPathSeparator(path[1])) return 0;
  // "\\server\share\": the server's name and the share's, each up to its separator.
  std::size_t end = 2;
  for (int part = 0; part < 2; ++part) {
    while (end < path.size() && !isPathSeparator(path[end])) ++end;
    if (end < path.size()) ++end;
  }
  return end;
}

bool drivePathsAreNative() { return true; }

bool namesIgnoreCase() { return true; }

// ASCII stays as it is, so that most paths pass unchanged; control bytes are no characters
// of a name and are kept as they are too, for Windows to refuse.
void hostPathBytesToPath(std::string_view bytes, std::string& path) {
  path.clear();
  path.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 128) {
      path += c;
    } else {
      appendUtf8(path, cp437Character(byte));
    }
  }
}

LibraryHandle loadSystemLibrary(const char* name, std::string& problem) {
  HMODULE library = ::LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) {
    problem = std::string(name) + ": Windows error " + std::to_string(::GetLastError());
    return kNoLibrary;
  }
  return reinterpret_cast<LibraryHandle>(library);
}

void* librarySymbol(LibraryHandle library, const char* symbol) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), symbol));
}

void unloadLibrary(LibraryHandle library) {
  if (library != kNoLibrary) (void)::FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace platform
