/*
 * Runs the binary in a forked child whose output goes into pipes, which the parent drains together
 * before it collects the exit status. Draining both at once matters: a child blocked on one full
 * pipe would never close the other. Size limit, user change and environment are set between fork
 * and exec, so the test process keeps its own.
 */
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/argument_vector.hpp"
#include "support/binary_run.hpp"
#include "support/scratch_copy.hpp"

Outcome runBinary(std::vector<std::string> arguments, BinaryRunLimits limits,
                  const BinaryRunCommand& command) {
  // Only root can change to another user; other callers run the binary as themselves.
  const bool dropsRoot = limits.unprivileged && ::geteuid() == 0;
  // User 65534 may not reach the build tree (a clone below /root): it runs a copy of its own.
  const std::string binary = dropsRoot ? reachableByOthers(NOVLST_BINARY) : NOVLST_BINARY;
  arguments.insert(arguments.begin(), binary);
  // Inserted after the binary but at the front, so the wrapper comes first: {"setpriv", binary,
  // "--date"}.
  arguments.insert(arguments.begin(), command.wrapper.begin(), command.wrapper.end());
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(command.onePipe ? out[1] : err[1], STDERR_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::close(err[0]);
    ::close(err[1]);
    ::setenv("TERM", "xterm", 1);
    ::unsetenv("NO_COLOR");
    // With SIGXFSZ ignored, which exec preserves, a write beyond the limit fails with EFBIG
    // instead of killing the process.
    if (limits.fileSizeLimit != BinaryRunLimits::kNoLimit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const auto bytes = static_cast<rlim_t>(limits.fileSizeLimit);
      const rlimit limit = {bytes, bytes};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (dropsRoot) {
      std::string why;
      // The user ID goes last, because without root the groups can no longer be changed.
      if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
          ::setresuid(65534, 65534, 65534) != 0) {
        why = "cannot give up root";
      } else if (::access(binary.c_str(), X_OK) != 0) {
        why = "user 65534 cannot run " + binary;
      }
      if (!why.empty()) {
        why += std::string(" (") + std::strerror(errno) + ")\n";
        (void)!::write(STDERR_FILENO, why.data(), why.size());
        ::_exit(kCouldNotDropPrivileges);
      }
    }
    std::vector<char*> argv = argumentVector(arguments);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Outcome outcome;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&outcome.out, &outcome.err};
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, 30000) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the finished pipe stays quiet while the other is
        // read.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  int status = 0;
  // A child ended by a signal keeps the status -1.
  if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  }
  return outcome;
}
