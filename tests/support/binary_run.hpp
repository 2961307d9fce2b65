// Test helper: runs the built novlst in the current directory as its own process, with
// standard output and standard error caught apart, so that tests see exactly what cron would.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

struct Outcome {
  int status = -1;  // exit status, -1 when the process did not exit normally
  std::string out;
  std::string err;
};

struct BinaryRunLimits {
  // The disk takes no file beyond this many bytes.
  rlim_t fileSizeLimit = RLIM_INFINITY;
  // Run as user and group 65534 when the tests run as root, so that permission bits hold.
  bool unprivileged = false;
};

// The child's exit status when it could not give up root (see BinaryRunLimits).
inline constexpr int kCouldNotDropPrivileges = 250;

// Runs the binary with `arguments` and an environment that asks for colours (which a pipe
// must not get).
Outcome runBinary(std::vector<std::string> arguments, BinaryRunLimits limits = {});

std::vector<char*> argumentVector(std::vector<std::string>& arguments);
