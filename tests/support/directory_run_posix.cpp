/*
 * Forks a child that sends its output to two files, enters the directory and becomes the program;
 * the parent waits for it and then reads the files back.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/argument_vector.hpp"
#include "support/directory_run.hpp"
#include "support/temp_dir.hpp"

DirectoryRun runInDirectory(const std::string& directory, std::vector<std::string> words,
                            const std::map<std::string, std::string>& environment) {
  const std::string outPath = directory + ".out";
  const std::string errPath = directory + ".err";
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    // Opened before chdir, because a relative path would lead elsewhere afterwards.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || err < 0 || ::chdir(directory.c_str()) != 0) ::_exit(126);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // Set after the fork, so the test's own environment stays unchanged.
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv = argumentVector(words);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  DirectoryRun run;
  if (::waitpid(child, &status, 0) == child) {
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    // A process killed by SIGKILL (9), for example, gives 137.
    if (WIFSIGNALED(status)) run.status = 128 + WTERMSIG(status);
  }
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}
