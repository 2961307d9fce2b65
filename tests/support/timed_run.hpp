// Runs of the built novlst binary in a directory of their own, started and finished apart, for
// what only the real process shows: a kill at any moment, two runs at once, a time limit, its
// peak memory. One implementation per platform (timed_run_posix.cpp, timed_run_windows.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TimedRunRequest {
  std::string directory;                           // the working directory of the run
  std::vector<std::string> arguments;              // after the program name
  std::map<std::string, std::string> environment;  // added to the test's own
};

struct TimedRunResult {
  int status = -1;        // exit status; -1 when the process did not exit normally
  bool timedOut = false;  // it was still running at the time limit and was killed
  std::string out;
  std::string err;
  long peakKiB = 0;  // the largest resident size (on Windows working set) the process reached
};

// A run started and not yet finished: its process and the files its output goes to.
struct StartedRun {
  std::intptr_t process = -1;  // the process id on POSIX, the process handle on Windows
  std::string outPath;
  std::string errPath;
};

// Starts the run; its standard output and standard error go to files beside its directory.
StartedRun startTimedRun(const TimedRunRequest& request);
// Ends the started run at once, as a power cut or kill -9 would: it gets no chance to tidy up.
void killTimedRun(const StartedRun& run);
// Waits for a started run, killing it when it is still running after `limit`.
TimedRunResult finishTimedRun(const StartedRun& run,
                              std::chrono::milliseconds limit = std::chrono::seconds(60));
TimedRunResult timedRun(const TimedRunRequest& request,
                        std::chrono::milliseconds limit = std::chrono::seconds(60));
