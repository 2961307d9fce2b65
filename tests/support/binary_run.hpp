// Test helper: runs the built novlst in the current directory as its own process, with
// standard output and standard error caught apart, so that tests see exactly what cron (or the
// Windows task scheduler) would. One implementation per platform (binary_run_posix.cpp,
// binary_run_windows.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Outcome {
  int status = -1;  // exit status, -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Limits only POSIX can set; a Windows run with either set fails the calling test.
struct BinaryRunLimits {
  static constexpr std::uint64_t kNoLimit = UINT64_MAX;
  // The disk takes no file beyond this many bytes.
  std::uint64_t fileSizeLimit = kNoLimit;
  // Run as user and group 65534 when the tests run as root, so that permission bits hold. That
  // user runs a copy of the binary in a scratch directory (support/scratch_copy.hpp).
  bool unprivileged = false;
};

// What is started, where it is not just the binary (POSIX only, as the limits).
struct BinaryRunCommand {
  // A command that runs the binary, put in front of it (setpriv and its options); found on
  // the PATH.
  std::vector<std::string> wrapper;
  // Standard error goes into standard output's pipe, as in a cron mail or a log that gets
  // both: `Outcome::out` then holds both in the order they were written, `err` nothing.
  bool onePipe = false;
};

// The child's exit status when it could not give up root, or could not then reach the binary
// (see BinaryRunLimits); standard error then says why, for the message of a skipped test.
inline constexpr int kCouldNotDropPrivileges = 250;

// Runs the binary with `arguments` and an environment that asks for colours (which a pipe
// must not get).
Outcome runBinary(std::vector<std::string> arguments, BinaryRunLimits limits = {},
                  const BinaryRunCommand& command = {});
