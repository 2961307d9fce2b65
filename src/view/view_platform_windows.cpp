// shellapi.h builds on windows.h, so they stay in this order.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "view/view_platform.hpp"

namespace {

// Converts in two calls, the first only measuring. The length is passed explicitly, so no
// terminating NUL is counted. Empty text returns early because the API treats a length of zero as
// an error.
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
  // With -1 the API counts the terminating NUL: 1 means empty text and 0 means failure, and both
  // give an empty string.
  if (length <= 1) return std::string();
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  narrow.pop_back();  // the terminating NUL
  return narrow;
}

HANDLE standardOutput() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

// What the viewer changed in the console, put back at exit so the console the user goes on
// typing in keeps its own code page and mode.
UINT savedOutputCodePage = 0;
DWORD savedConsoleMode = 0;
// A separate flag, since 0 is a possible console mode. For the code page, 0 itself means "not
// changed".
bool consoleModeChanged = false;

void restoreConsole() {
  if (consoleModeChanged) ::SetConsoleMode(standardOutput(), savedConsoleMode);
  if (savedOutputCodePage != 0) ::SetConsoleOutputCP(savedOutputCodePage);
}

}  // namespace

void prepareStandardStreams() {
  // In text mode the C runtime would write "\n" as "\r\n" and stop reading at a Ctrl-Z byte.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  DWORD mode = 0;
  // Fails when standard output is a file or a pipe, and the console is then left alone.
  if (::GetConsoleMode(standardOutput(), &mode)) {
    const UINT codePage = ::GetConsoleOutputCP();
    if (codePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) savedOutputCodePage = codePage;
    // Registered even if the code page stayed the same, because enableColourEscapes() may change
    // the mode later and relies on this to undo it.
    std::atexit(restoreConsole);
  }
}

// Ignores argv, which holds the names in the ANSI code page, and splits the UTF-16 command line
// instead. Index 0, the program name, is left out.
std::vector<std::string> commandLineArguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide && i < count; ++i) arguments.push_back(utf8FromWide(wide[i]));
  if (wide) ::LocalFree(wide);
  return arguments;
}

bool standardOutputIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(standardOutput(), &mode) != 0;
}

bool enableColourEscapes() {
  DWORD mode = 0;
  if (!::GetConsoleMode(standardOutput(), &mode)) return false;
  // Already on, so there is nothing to put back at exit.
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
  if (!::SetConsoleMode(standardOutput(), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return false;
  }
  savedConsoleMode = mode;
  consoleModeChanged = true;
  return true;
}

// Windows refuses to open a directory as a file (EACCES); it is reported as POSIX does.
int openForReading(const std::string& path) {
  const std::wstring wide = wideFromUtf8(path);
  const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0 && errno == EACCES) {
    // EACCES also stands for a file the user may not read, so only a real directory is turned into
    // EISDIR.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      errno = EISDIR;
    }
  }
  return fd;
}

long readSome(int fd, char* buffer, std::size_t size) {
  // _read returns an int, so a request is capped at 1 GiB; a larger one is answered with fewer
  // bytes than asked for.
  const unsigned int limit = size > 1u << 30 ? 1u << 30 : static_cast<unsigned int>(size);
  return _read(fd, buffer, limit);
}

void closeFile(int fd) { _close(fd); }
