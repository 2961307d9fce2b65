// Test helpers for runs that must not depend on where the project was cloned (POSIX only):
// - reachableByOthers: a copy of a file (the binary, a library) in a scratch directory of this
//   test process's own under the system's temporary directory, mode 0755, which another user
//   (65534) can reach even when the clone lies below a private directory such as /root.
// - preloadablePath: a path to a library that LD_PRELOAD can carry; the clone's own path may
//   hold a space or a colon, which split LD_PRELOAD's list.
// - whyUser65534CannotRun: the reason for a skipped test, when user 65534 cannot run a binary.
// The copies are made once per path and process, and removed when the process exits. A test
// that runs the program through setpriv as root:
//   const std::string binary = reachableByOthers(NOVLST_BINARY);
//   if (const std::string why = whyUser65534CannotRun(binary); !why.empty()) GTEST_SKIP() << why;
// and gives that user a board it can enter (a ScopedTempDir made mode 0777, or its files
// chowned). A process run with ProcessRequest::unprivileged does the copying itself.
#pragma once

#include <string>

// The copy of `path` (mode 0755) in the scratch directory; throws (std::filesystem_error or
// std::runtime_error) when it cannot be made. Whether others can reach it still depends on the
// temporary directory: check with whyUser65534CannotRun before relying on it.
const std::string& reachableByOthers(const std::string& path);

// `library` itself when LD_PRELOAD can carry its path, else its copy in the scratch
// directory; "" when the scratch directory's own path is no plainer (a TMPDIR with a space).
std::string preloadablePath(const std::string& library);

// Why `binary` cannot be run as user and group 65534 here ("" when it can): the first
// directory above it that others may not pass, or setpriv failing to run `binary --version`.
// For a test that runs as root and drops privileges.
std::string whyUser65534CannotRun(const std::string& binary);
