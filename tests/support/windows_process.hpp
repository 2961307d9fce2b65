// Test helper for the Windows build: starts a program the way a console or the task scheduler
// would, with its standard streams on handles the caller gives, in a directory of its choice
// and with changes to the inherited environment. Windows only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The UTF-16 form of the UTF-8 `text`, as Win32 takes it.
std::wstring wideFromUtf8(const std::string& text);

struct WindowsLaunch {
  std::vector<std::string> argv;  // argv[0]: the program's path, or a name to look up on the PATH
  std::string directory;          // the working directory; empty: the test's own
  // Changes to the inherited environment: a value sets the variable, nullopt removes it.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  HANDLE input = INVALID_HANDLE_VALUE;  // NUL when not given
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE error = INVALID_HANDLE_VALUE;
};

// Starts the process and gives its handle, or nullptr when it cannot be started. The three
// handles must be inheritable; the caller closes its own copies.
HANDLE startWindowsProcess(const WindowsLaunch& launch);

// Waits for the process at most `milliseconds` (INFINITE: as long as it takes) and gives its
// exit status, or -1 when it is still running.
int waitForWindowsProcess(HANDLE process, DWORD milliseconds);

// What novlst wrote to a file or pipe, its lines ended with CR LF as Windows wants them, with
// each CR LF made LF, so that tests compare it with the lines they expect on every system. A
// line that ends in LF alone fails the calling test, naming `stream`.
std::string linesOfWindowsOutput(const std::string& bytes, const char* stream);

// A file at `path` (created afresh when `write`), opened so that a child process inherits it.
HANDLE openInheritable(const std::string& path, bool write);
