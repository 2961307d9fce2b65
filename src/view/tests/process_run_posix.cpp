/*
 * Runs a program with fork and execve and collects its exit status and output. Input and error
 * text go through files in the current directory, and so does standard output unless it goes to a
 * pseudo-terminal or a path of the caller's. The fixed file names mean that only one run at a time
 * can use a directory. Terminal output is read while the child runs, files after it has ended.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "process_run.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

namespace {

std::vector<std::string> environmentFor(const ProcessSetup& setup) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
  for (const auto& [name, value] : setup.environment) {
    const std::string prefix = name + "=";
    // The "=" belongs to the prefix, so a change to TERM leaves a variable such as TERMINFO alone.
    std::erase_if(entries, [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    if (value) entries.push_back(prefix + *value);
  }
  return entries;
}

// The pointers lead into `strings`, which must stay alive and unchanged until execve has used
// them. The null pointer at the end marks the end of the list for execve.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Opens a pseudo-terminal pair and gives its primary side; `secondary` becomes the child's
// standard output. Opened here, before the fork, so the primary side never reads as hung up
// before the child has started.
int openTerminal(int& secondary) {
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  const int primary = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (primary < 0 || ::grantpt(primary) != 0 || ::unlockpt(primary) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  secondary = ::open(::ptsname(primary), O_RDWR | O_NOCTTY);
  termios modes;
  if (secondary < 0 || ::tcgetattr(secondary, &modes) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // no LF to CR LF
  ::tcsetattr(secondary, TCSANOW, &modes);
  return primary;
}

std::string readAll(int fd) {
  std::string bytes;
  char block[4096];
  for (;;) {
    const ssize_t count = ::read(fd, block, sizeof block);
    // A signal may interrupt the read before any data came; that is not the end of the output.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;  // EIO on the primary side once the child has gone
    bytes.append(block, static_cast<std::size_t>(count));
  }
  return bytes;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessSetup& setup) {
  // Files below the current (temporary) directory take input and the plain outputs.
  const std::string inputPath = ".process-input";
  const std::string outPath = ".process-out";
  const std::string errPath = ".process-err";
  writeFile(inputPath, setup.input);

  // Prepared before the fork, so the child has no memory to allocate between fork and execve.
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = environmentFor(setup);
  std::vector<char*> argumentPointers = pointersTo(arguments);
  std::vector<char*> environmentPointers = pointersTo(environment);

  int secondary = -1;
  const int primary = setup.terminal ? openTerminal(secondary) : -1;

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = ::open(inputPath.c_str(), O_RDONLY);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string& outTarget = setup.outputPath.empty() ? outPath : setup.outputPath;
    const int out =
        setup.terminal ? secondary : ::open(outTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 126 comes back to the caller as a status, while 127 from a failed execve makes the parent
    // throw.
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execve(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
    ::_exit(127);
  }

  ProcessResult result;
  // The parent must give up its own copy of the secondary side, or the read below would not end
  // when the child exits. Reading comes before waitpid because a child that fills the terminal's
  // buffer blocks until someone reads.
  if (setup.terminal) {
    ::close(secondary);
    result.out = readAll(primary);
    ::close(primary);
  }
  int wait = 0;
  while (::waitpid(child, &wait, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wait)) result.status = WEXITSTATUS(wait);
  // A child ended by signal 11, for example, gives 139.
  if (WIFSIGNALED(wait)) result.status = 128 + WTERMSIG(wait);
  if (result.status == 127) throw std::runtime_error("cannot run " + argv[0]);
  if (!setup.terminal && setup.outputPath.empty()) result.out = readFile(outPath);
  result.err = readFile(errPath);
  for (const std::string& path : {inputPath, outPath, errPath}) ::unlink(path.c_str());
  return result;
}

const char* noTerminalReason() { return nullptr; }

// Writes to this device fail with ENOSPC.
const char* fullDevice() { return "/dev/full"; }

const char* noPythonReason() {
  // The shell looks python3 up on the PATH without starting it.
  if (std::system("command -v python3 >/dev/null 2>&1") == 0) return nullptr;
  return "python3 is not installed";
}
