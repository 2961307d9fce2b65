// Test helper (POSIX): runs a command as a child process in a directory of the test's, its
// standard output and standard error caught in files beside that directory (<directory>.out
// and <directory>.err), so that a run killed midway still leaves what it wrote. For the tests
// that start the binary through another program (strace, setpriv) or with variables of their
// own in its environment.
#pragma once

#include <map>
#include <string>
#include <vector>

struct DirectoryRun {
  int status = -1;  // exit status; 128 + the signal for a process killed by one
  std::string out;
  std::string err;
};

// Runs `words` (a program, looked up on the PATH when its name has no slash, and its
// arguments) in `directory`, with `environment` added to the test's own. Status 126 when the
// child could not open its output files or enter the directory, 127 when the program could
// not be started, -1 when not even the child was.
DirectoryRun runInDirectory(const std::string& directory, std::vector<std::string> words,
                            const std::map<std::string, std::string>& environment = {});
