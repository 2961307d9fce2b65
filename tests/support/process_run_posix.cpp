/*
 * Runs a program as a child process and gathers its output, exit status and peak memory.
 * startProcess prepares arguments, environment, input and output channels before the fork; the
 * child connects them, applies the request's limits and executes the program. The parent keeps the
 * process id, the reading ends and the deadline in a StartedProcess. finishProcess takes that
 * once, since it closes the descriptors and reaps the child; killProcess may come before it and
 * only sends the signal.
 */
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/argument_vector.hpp"
#include "support/process_run.hpp"
#include "support/scratch_copy.hpp"

extern char** environ;

namespace {

std::vector<std::string> environmentFor(const EnvironmentChanges& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
  for (const auto& [name, value] : changes) {
    const std::string prefix = name + "=";
    // The "=" in the prefix keeps a change to TERM from touching TERMINFO. Removing old entries
    // first leaves one entry per changed name, and a later change to the same name wins.
    std::erase_if(entries, [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    if (value) entries.push_back(prefix + *value);
  }
  return entries;
}

// Opens a pseudo-terminal pair and gives its primary side; `secondary` becomes the child's
// standard output. Opened here, before the fork, so the primary side never reads as hung up
// before the child has started.
int openTerminal(int& secondary) {
  // O_NOCTTY keeps the terminal from becoming the test process's own controlling terminal.
  const int primary = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (primary < 0 || ::grantpt(primary) != 0 || ::unlockpt(primary) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  secondary = ::open(::ptsname(primary), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios modes;
  if (secondary < 0 || ::tcgetattr(secondary, &modes) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // no LF to CR LF
  ::tcsetattr(secondary, TCSANOW, &modes);
  return primary;
}

// A file holding `bytes`, read from its start, already removed from its directory.
int inputFile(const std::string& bytes) {
  // The input is complete in a file before the child starts, so its size cannot block the parent
  // as a full pipe would. The open descriptor keeps the file alive after its name is removed.
  std::string path = (std::filesystem::temp_directory_path() / "novlst-input-XXXXXX").string();
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot make an input file");
  ::unlink(path.c_str());
  std::size_t done = 0;
  // One write may take fewer bytes than asked. The child shares this descriptor's offset, so it is
  // set back to the start afterwards.
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) throw std::runtime_error("cannot write the input file");
    done += static_cast<std::size_t>(put);
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

// In the child: gives up root for user and group 65534 and checks that `program` can still
// be run; otherwise says why on standard error and exits with kCouldNotDropPrivileges.
void dropPrivileges(const std::string& program) {
  std::string why;
  // Groups go first: once the user id has changed, the process has no right to change them.
  // Setting real, effective and saved ids leaves no way back to root.
  if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
      ::setresuid(65534, 65534, 65534) != 0) {
    why = "cannot give up root";
  } else if (program.find('/') != std::string::npos && ::access(program.c_str(), X_OK) != 0) {
    why = "user 65534 cannot run " + program;
  }
  if (why.empty()) return;
  why += std::string(" (") + std::strerror(errno) + ")\n";
  (void)!::write(STDERR_FILENO, why.data(), why.size());
  ::_exit(kCouldNotDropPrivileges);
}

}  // namespace

StartedProcess startProcess(const ProcessRequest& request) {
  std::vector<std::string> command = request.command;
  // Tests not run as root keep their own user, and the request then changes nothing.
  const bool dropsRoot = request.unprivileged && ::geteuid() == 0;
  if (dropsRoot && command[0].find('/') != std::string::npos) {
    command[0] = reachableByOthers(command[0]);
  }
  std::vector<std::string> environment = environmentFor(request.environment);
  std::vector<char*> argv = argumentVector(command);
  std::vector<char*> envp = argumentVector(environment);

  const int input = inputFile(request.input);
  // -1 marks an end that is not in use: with an output file both ends of `out` stay so, with a
  // terminal only out[1].
  int secondary = -1;
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (request.terminal) {
    out[0] = openTerminal(secondary);
  } else if (request.outputPath.empty() && ::pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error("no pipe");
  }
  if (::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Opened before the change of directory, so a relative outputPath is taken from the test's
    // directory.
    const int output =
        request.terminal ? secondary
        : request.outputPath.empty()
            ? out[1]
            : ::open(request.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // _exit leaves the test's exit handlers and buffered output, copied by the fork, alone.
    if (output < 0) ::_exit(126);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    // Both streams then share one open file or pipe, which keeps their writes in order.
    const bool errorWithOutput =
        (request.terminal && request.errorOnTerminal) || (!request.terminal && request.onePipe);
    ::dup2(errorWithOutput ? output : err[1], STDERR_FILENO);
    if (!request.directory.empty() && ::chdir(request.directory.c_str()) != 0) ::_exit(126);
    // With SIGXFSZ ignored, which lasts through exec, a write past the limit fails with EFBIG
    // instead of killing the program.
    if (request.fileSizeLimit != ProcessRequest::kNoLimit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const auto bytes = static_cast<rlim_t>(request.fileSizeLimit);
      const rlimit limit = {bytes, bytes};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Comes last, so the output file, the directory and the limit are still handled with the
    // test's own rights.
    if (dropsRoot) dropPrivileges(command[0]);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(input);
  if (secondary >= 0) ::close(secondary);
  // The parent must let go of the writing ends, or its reads would never see the end of the
  // output.
  if (out[1] >= 0) ::close(out[1]);
  ::close(err[1]);
  StartedProcess started;
  started.process = child;
  started.out = out[0];
  started.err = err[0];
  // The time limit counts from the start, not from the call that waits.
  started.deadline = std::chrono::steady_clock::now() + request.limit;
  started.outputPath = request.outputPath;
  return started;
}

void killProcess(const StartedProcess& process) {
  // Zero or a negative id would make kill signal a whole group of processes.
  if (process.process > 0) ::kill(static_cast<pid_t>(process.process), SIGKILL);
}

ProcessResult finishProcess(const StartedProcess& process) {
  ProcessResult result;
  const auto child = static_cast<pid_t>(process.process);
  if (child <= 0) return result;
  // Used by both loops below. It signals once, and the loops then go on to collect what was
  // written and to reap the child.
  const auto killAtDeadline = [&] {
    if (result.timedOut || std::chrono::steady_clock::now() < process.deadline) return;
    result.timedOut = true;
    ::kill(child, SIGKILL);
  };
  // Both outputs read as they come, so that neither pipe fills while the other is waited on;
  // a pseudo-terminal reads EIO once the child has gone.
  pollfd fds[2] = {{static_cast<int>(process.out), POLLIN, 0},
                   {static_cast<int>(process.err), POLLIN, 0}};
  std::string* texts[2] = {&result.out, &result.err};
  // Without a pipe for standard output only standard error is waited for; poll skips negative
  // descriptors.
  int open = (fds[0].fd >= 0) + (fds[1].fd >= 0);
  while (open > 0) {
    killAtDeadline();
    // The 50 ms timeout lets the deadline be checked even when the child writes nothing.
    if (::poll(fds, 2, 50) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, hang-up and error included, because the read is what shows the
      // end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // Finds something to close only when poll failed and the loop was left early.
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  int status = 0;
  rusage usage{};
  // A child can close its outputs and run on, so this wait does not block and the deadline still
  // holds.
  for (;;) {
    const pid_t waited = ::wait4(child, &status, WNOHANG, &usage);
    if (waited == child) break;
    if (waited < 0 && errno != EINTR) return result;
    killAtDeadline();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  // A process killed at its deadline by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
  result.peakKiB = usage.ru_maxrss;
  return result;
}

const char* noTerminalReason() { return nullptr; }

const char* fullDevice() { return "/dev/full"; }

const char* noPythonReason() {
  if (std::system("command -v python3 >/dev/null 2>&1") == 0) return nullptr;
  return "python3 is not installed";
}
