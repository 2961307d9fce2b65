// Test helper: runs a program (the built viewer, or the page checker) in the current
// directory and hands back its exit status and what it wrote, so the tests see exactly what
// a user of the real process sees. Standard output goes to a file or to a pseudo-terminal.
// One implementation per platform (process_run_posix.cpp, process_run_windows.cpp); what one
// cannot do is said by the functions at the end, with the reason, so tests skip it openly.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ProcessResult {
  int status = -1;  // the exit status; 128 + the signal number when a signal ended it
  std::string out;
  std::string err;
};

struct ProcessSetup {
  // Changes to the inherited environment: a value sets the variable, nullopt removes it.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  std::string input;       // what the program reads on standard input
  bool terminal = false;   // standard output on a pseudo-terminal with output processing off,
                           // so the bytes come through exactly as written
  std::string outputPath;  // when set (and not `terminal`), standard output goes there, e.g.
                           // fullDevice(), and `out` stays empty
};

// Runs `argv` (argv[0] a path). Throws std::runtime_error when the program cannot be started,
// std::logic_error for a setup this platform cannot give (see below).
ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessSetup& setup = {});

// Runs the built novlst-view with `arguments`.
ProcessResult runViewer(const std::vector<std::string>& arguments, const ProcessSetup& setup = {});

// Why standard output cannot be a terminal here, or nullptr when `terminal` runs work.
const char* noTerminalReason();

// A device that refuses every write for want of space, or nullptr when there is none.
const char* fullDevice();

// Why python3 (which runs the page checker) cannot be started here, or nullptr when it can.
const char* noPythonReason();
