// shellapi.h builds on windows.h, so they stay in this order.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/view_platform.hpp"

namespace {

std::wstring wideFromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
  return wide;
}

std::string utf8FromWide(const wchar_t* text) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return std::string();
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  narrow.pop_back();  // the terminating NUL
  return narrow;
}

HANDLE standardOutput() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

// The console's mode before the viewer switched virtual-terminal processing on, put back at
// exit so the console the user goes on typing in keeps its own.
DWORD savedConsoleMode = 0;

void restoreConsoleMode() { ::SetConsoleMode(standardOutput(), savedConsoleMode); }

// The C runtime writes to a console one byte at a time, which splits every character of more
// than one byte; a console therefore gets the text as UTF-16 in one call per block, a file or
// pipe the bytes as they are.
int writeWhole(std::FILE* stream, const std::string& text) {
  const HANDLE console = ::GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!::GetConsoleMode(console, &mode)) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() ||
        std::fflush(stream) != 0) {
      return errno != 0 ? errno : EIO;
    }
    return 0;
  }
  std::fflush(stream);
  const std::wstring wide = wideFromUtf8(text);
  std::size_t done = 0;
  while (done < wide.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 1 << 14));
    // A surrogate pair stays in one piece.
    if (done + chunk < wide.size() && wide[done + chunk - 1] >= 0xD800 &&
        wide[done + chunk - 1] <= 0xDBFF) {
      --chunk;
    }
    DWORD written = 0;
    if (!::WriteConsoleW(console, wide.data() + done, chunk, &written, nullptr) || written == 0) {
      return EIO;
    }
    done += written;
  }
  return 0;
}

}  // namespace

// A console needs no code page of its own: writeWhole hands it UTF-16.
void prepareStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

namespace {

// Adds the names `argument` matches to `arguments`, each with the argument's directory in
// front as it was written, or the argument itself when it has no wildcard in its last name
// or matches nothing.
void addExpanded(const std::wstring& argument, std::vector<std::string>& arguments) {
  const std::size_t nameStart = argument.find_last_of(L"\\/:") + 1;  // 0 when there is none
  const std::wstring_view pattern = std::wstring_view(argument).substr(nameStart);
  // "/?" asks for the help, and names no file at the root.
  if (argument == L"/?" || pattern.find_first_of(L"*?") == std::wstring_view::npos) {
    arguments.push_back(utf8FromWide(argument.c_str()));
    return;
  }
  const std::string directory = utf8FromWide(argument.substr(0, nameStart).c_str());
  std::vector<std::string> matches;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(argument.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring_view name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      if (name.front() == L'.' && pattern.front() != L'.') continue;
      matches.push_back(directory + utf8FromWide(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  if (matches.empty()) {
    arguments.push_back(utf8FromWide(argument.c_str()));
    return;
  }
  std::sort(matches.begin(), matches.end());
  arguments.insert(arguments.end(), matches.begin(), matches.end());
}

}  // namespace

std::vector<std::string> commandLineArguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide && i < count; ++i) addExpanded(wide[i], arguments);
  if (wide) ::LocalFree(wide);
  return arguments;
}

bool isSystemHelpSwitch(const std::string& argument) { return argument == "/?"; }

int writeStandardOutput(const std::string& text) { return writeWhole(stdout, text); }

void writeStandardError(const std::string& text) { writeWhole(stderr, text); }

bool standardOutputIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(standardOutput(), &mode) != 0;
}

bool enableColourEscapes() {
  DWORD mode = 0;
  if (!::GetConsoleMode(standardOutput(), &mode)) return false;
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
  if (!::SetConsoleMode(standardOutput(), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return false;
  }
  savedConsoleMode = mode;
  std::atexit(restoreConsoleMode);
  return true;
}

// Windows refuses to open a directory as a file (EACCES); it is reported as POSIX does.
int openForReading(const std::string& path) {
  const std::wstring wide = wideFromUtf8(path);
  const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0 && errno == EACCES) {
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      errno = EISDIR;
    }
  }
  return fd;
}

long readSome(int fd, char* buffer, std::size_t size) {
  const unsigned int limit = size > 1u << 30 ? 1u << 30 : static_cast<unsigned int>(size);
  return _read(fd, buffer, limit);
}

void closeFile(int fd) { _close(fd); }
