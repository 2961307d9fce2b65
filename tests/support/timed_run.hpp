// Runs of the built novlst binary in a directory of their own, started and finished apart, for
// what only the real process shows: a kill at any moment, two runs at once, a time limit, its
// peak memory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

struct TimedRunSpec {
  std::string directory;                           // the working directory of the run
  std::vector<std::string> arguments;              // after the program name
  std::map<std::string, std::string> environment;  // added to the test's own
};

struct TimedRunResult {
  int status = -1;        // exit status; -1 when the process did not exit normally
  bool timedOut = false;  // it was still running at the time limit and was killed
  std::string out;
  std::string err;
  long peakKiB = 0;  // the largest resident size the process reached
};

// Starts the run; its standard output and standard error go to files beside its directory.
pid_t startTimedRun(const TimedRunSpec& spec);
// Waits for a started run, killing it when it is still running after `limit`.
TimedRunResult finishTimedRun(pid_t child, const TimedRunSpec& spec,
                              std::chrono::milliseconds limit = std::chrono::seconds(60));
TimedRunResult timedRun(const TimedRunSpec& spec,
                        std::chrono::milliseconds limit = std::chrono::seconds(60));
