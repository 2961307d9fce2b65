// Test helper: runs a program as a process of its own (the built novlst or viewer, strace or
// setpriv in front of one, the page checker) and hands back how it ended and what it wrote,
// so that tests see exactly what cron, the task scheduler or a user of the real process sees.
// Standard output and standard error are caught apart, in pipes, or standard output goes to
// a file or a pseudo-terminal. One implementation per platform (process_run_posix.cpp,
// process_run_windows.cpp); a request a platform cannot carry out throws std::logic_error, and
// the functions at the end say what is missing, so tests skip it openly.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ProcessResult {
  // The exit status; 128 + the signal number when a signal ended it (on Windows a process
  // ended from outside exits with 137, as one killed by SIGKILL); -1 when none was started.
  int status = -1;
  bool timedOut = false;  // still running at the time limit, and killed then
  std::string out;
  std::string err;
  long peakKiB = 0;  // the largest resident size (on Windows working set) the process reached
};

// Changes to the inherited environment: a value sets the variable, nullopt removes it.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct ProcessRequest {
  // The program and its arguments; a program named without a directory is looked up on the
  // PATH.
  std::vector<std::string> command;
  std::string directory;  // where it runs; empty: the test's current directory
  EnvironmentChanges environment;
  std::string input;  // what it reads on standard input
  // Standard output on a pseudo-terminal with output processing off, so the bytes come
  // through exactly as written (POSIX only).
  bool terminal = false;
  // With `terminal`, standard error goes to the terminal too, mixed with the output as the
  // user in front of it sees them, and `err` stays empty.
  bool errorOnTerminal = false;
  // Standard error goes into standard output's pipe, as in a cron mail or a log that gets both:
  // `out` then holds both in the order they were written, `err` nothing (with `outputPath`,
  // both go to that file).
  bool onePipe = false;
  // The program ends its lines in CR LF off a console (novlst.exe on Windows): each CR LF is
  // handed back as LF, and a line ended in LF alone fails the test (Windows only).
  bool crLfLines = false;
  // When set (and not `terminal`), standard output goes to this file, e.g. fullDevice(), and
  // `out` stays empty.
  std::string outputPath;
  // The disk takes no file beyond this many bytes (POSIX only).
  static constexpr std::uint64_t kNoLimit = UINT64_MAX;
  std::uint64_t fileSizeLimit = kNoLimit;
  // Run as user and group 65534 when the tests run as root, so that permission bits hold
  // (POSIX only). That user may not reach the build tree, so a program given by its path runs
  // as a copy in a scratch directory (support/scratch_copy.hpp).
  bool unprivileged = false;
  // A process still running after this long is killed.
  std::chrono::milliseconds limit = std::chrono::seconds(60);
};

// The exit status of a process that could not give up root, or could not then reach its
// program (see ProcessRequest::unprivileged); standard error then says why, for the message
// of a skipped test.
inline constexpr int kCouldNotDropPrivileges = 250;

// A process started and not yet waited for.
struct StartedProcess {
  std::intptr_t process = -1;  // the process id on POSIX, the process handle on Windows
  std::intptr_t out = -1;      // the reading ends of its output, when they are pipes
  std::intptr_t err = -1;
  std::chrono::steady_clock::time_point deadline;
  std::string outputPath;  // ProcessRequest::outputPath
  std::string inputPath;   // the file its standard input reads, removed when it is waited for
  bool crLfLines = false;  // ProcessRequest::crLfLines
};

// Starts the process. Its output is collected when it is waited for, so a test starts only
// processes that write less than a pipe holds before it waits for them.
StartedProcess startProcess(const ProcessRequest& request);
// Ends the started process at once, as a power cut or kill -9 would: it gets no chance to tidy
// up.
void killProcess(const StartedProcess& process);
// Collects the output of the started process and waits for it, killing it at its deadline.
ProcessResult finishProcess(const StartedProcess& process);
inline ProcessResult runProcess(const ProcessRequest& request) {
  return finishProcess(startProcess(request));
}

// Runs `command` in `directory` with `environment` added to the test's own.
inline ProcessResult runInDirectory(const std::string& directory, std::vector<std::string> command,
                                    const std::map<std::string, std::string>& environment = {}) {
  ProcessRequest request;
  request.command = std::move(command);
  request.directory = directory;
  for (const auto& [name, value] : environment) request.environment.emplace_back(name, value);
  return runProcess(request);
}

// Why standard output cannot be a terminal here, or nullptr when `terminal` runs work.
const char* noTerminalReason();

// A device that refuses every write for want of space, or nullptr when there is none.
const char* fullDevice();

// Why python3 cannot be started here, or nullptr when it can.
const char* noPythonReason();
