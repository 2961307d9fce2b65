// psapi.h builds on windows.h, so they stay in this order.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <atomic>
#include <string>

#include "support/temp_dir.hpp"
#include "support/timed_run.hpp"
#include "support/windows_process.hpp"

namespace {

HANDLE handleOf(const StartedRun& run) { return reinterpret_cast<HANDLE>(run.process); }

// A number for each run of this test process, so that runs at once keep their output apart.
std::atomic<int> runsStarted{0};

}  // namespace

StartedRun startTimedRun(const TimedRunRequest& request) {
  StartedRun run;
  // The files lie beside the run's directory, not in it, so they never show up among its contents:
  // directory "run", process id 40 and the first run give "run.40-1.out".
  const std::string stem = request.directory + "." + std::to_string(::GetCurrentProcessId()) + "-" +
                           std::to_string(++runsStarted);
  run.outPath = stem + ".out";
  run.errPath = stem + ".err";
  WindowsLaunch process;
  process.argv = {NOVLST_BINARY};
  process.argv.insert(process.argv.end(), request.arguments.begin(), request.arguments.end());
  process.directory = request.directory;
  for (const auto& [name, value] : request.environment)
    process.environment.emplace_back(name, value);
  process.output = openInheritable(run.outPath, true);
  process.error = openInheritable(run.errPath, true);
  HANDLE started = nullptr;
  if (process.output != INVALID_HANDLE_VALUE && process.error != INVALID_HANDLE_VALUE) {
    started = startWindowsProcess(process);
  }
  // The child holds inherited handles of its own, so these are closed whether or not it started.
  for (const HANDLE handle : {process.output, process.error}) {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
  // After a failed start the process stays -1, which killTimedRun and finishTimedRun take as
  // nothing to act on.
  if (started) run.process = reinterpret_cast<std::intptr_t>(started);
  return run;
}

void killTimedRun(const StartedRun& run) {
  if (run.process != -1) ::TerminateProcess(handleOf(run), 137);
}

// Call this once for a run, and killTimedRun only before it: the handle is closed and the output
// files are deleted here, while `run` keeps its old values.
TimedRunResult finishTimedRun(const StartedRun& run, std::chrono::milliseconds limit) {
  TimedRunResult result;
  if (run.process == -1) return result;
  const HANDLE process = handleOf(run);
  // The limit counts from this call, not from the start of the process.
  result.status = waitForWindowsProcess(process, static_cast<DWORD>(limit.count()));
  if (result.status < 0) {
    // The status stays -1. Termination is not immediate, so it is waited for before the memory and
    // the output are read.
    result.timedOut = true;
    ::TerminateProcess(process, 137);
    ::WaitForSingleObject(process, INFINITE);
  }
  PROCESS_MEMORY_COUNTERS memory{};
  // The peak is read once the process has ended, which needs its handle still open.
  if (::K32GetProcessMemoryInfo(process, &memory, sizeof memory)) {
    result.peakKiB = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
  ::CloseHandle(process);
  result.out = linesOfWindowsOutput(readFile(run.outPath), "standard output");
  result.err = linesOfWindowsOutput(readFile(run.errPath), "standard error");
  ::DeleteFileW(wideFromUtf8(run.outPath).c_str());
  ::DeleteFileW(wideFromUtf8(run.errPath).c_str());
  return result;
}

TimedRunResult timedRun(const TimedRunRequest& request, std::chrono::milliseconds limit) {
  return finishTimedRun(startTimedRun(request), limit);
}
