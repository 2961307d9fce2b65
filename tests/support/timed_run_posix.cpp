/*
 * Runs the binary as a forked child whose output goes to two files, while the parent gets back the
 * process id and the file names at once. finishTimedRun then polls the child, reaps it, reads both
 * files and deletes them. Killing only sends the signal, so a killed run still has to be finished,
 * and each run is finished once.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/temp_dir.hpp"
#include "support/timed_run.hpp"

namespace {

// Beside the directory and named after the process, so that runs at once keep theirs apart.
std::string outPath(const TimedRunRequest& request, pid_t process) {
  // For directory /tmp/a and process 42 this is /tmp/a.out.42, outside the directory, so it does
  // not show up in listings of it.
  return request.directory + ".out." + std::to_string(process);
}
std::string errPath(const TimedRunRequest& request, pid_t process) {
  return request.directory + ".err." + std::to_string(process);
}

}  // namespace

StartedRun startTimedRun(const TimedRunRequest& request) {
  const pid_t child = ::fork();
  // The child's id from fork and its own getpid give both sides the same names. A failed fork
  // stores -1, which finishTimedRun answers with a default result.
  if (child != 0) return StartedRun{child, outPath(request, child), errPath(request, child)};
  const pid_t self = ::getpid();
  // Opened before chdir, since a relative request.directory is meant from the test's working
  // directory.
  const int out = ::open(outPath(request, self).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const int err = ::open(errPath(request, self).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0 || err < 0 || ::chdir(request.directory.c_str()) != 0) ::_exit(126);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  for (const auto& [name, value] : request.environment) ::setenv(name.c_str(), value.c_str(), 1);
  std::vector<std::string> words = {NOVLST_BINARY};
  words.insert(words.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `words`, which must not change from here to execv.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

void killTimedRun(const StartedRun& run) {
  // kill takes 0 and negative ids as process groups or every process, hence the test for a
  // positive one.
  if (run.process > 0) ::kill(static_cast<pid_t>(run.process), SIGKILL);
}

TimedRunResult finishTimedRun(const StartedRun& run, std::chrono::milliseconds limit) {
  TimedRunResult result;
  const auto child = static_cast<pid_t>(run.process);
  if (child < 0) return result;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  rusage usage{};
  // With WNOHANG, 0 means the child is still running.
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // Until it is reaped the child keeps its id, so the signal cannot hit another process.
      result.timedOut = true;
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A child ended by a signal did not exit normally and keeps the status -1.
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.peakKiB = usage.ru_maxrss;
  result.out = readFile(run.outPath);
  result.err = readFile(run.errPath);
  ::unlink(run.outPath.c_str());
  ::unlink(run.errPath.c_str());
  return result;
}

TimedRunResult timedRun(const TimedRunRequest& request, std::chrono::milliseconds limit) {
  return finishTimedRun(startTimedRun(request), limit);
}
