// psapi.h builds on windows.h, so they stay in this order.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/process_run.hpp"
#include "support/temp_dir.hpp"
#include "support/windows_process.hpp"

namespace {

HANDLE handleOf(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

// A number for each process this test process starts, so that processes at once keep their
// input files apart.
std::atomic<int> processesStarted{0};

// A pipe whose writing end a child inherits and whose reading end stays here.
bool makePipe(HANDLE& reading, HANDLE& writing) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!::CreatePipe(&reading, &writing, &inherit, 0)) return false;
  ::SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
  return true;
}

// Reads the pipe `from` to its end into `text`, and closes it.
void readAll(HANDLE from, std::string& text) {
  char buffer[4096];
  DWORD count = 0;
  while (::ReadFile(from, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    text.append(buffer, count);
  }
  ::CloseHandle(from);
}

}  // namespace

// Standard output and standard error are pipes, as a scheduled task's are redirected ones.
StartedProcess startProcess(const ProcessRequest& request) {
  if (request.terminal) throw std::logic_error(noTerminalReason());
  if (request.fileSizeLimit != ProcessRequest::kNoLimit || request.unprivileged) {
    throw std::logic_error("Windows sets no file size limit and drops no privileges");
  }
  StartedProcess started;
  started.inputPath = (std::filesystem::temp_directory_path() /
                       ("novlst-input-" + std::to_string(::GetCurrentProcessId()) + "-" +
                        std::to_string(++processesStarted)))
                          .string();
  writeFile(started.inputPath, request.input);
  started.outputPath = request.outputPath;
  started.crLfLines = request.crLfLines;

  WindowsLaunch launch;
  launch.argv = request.command;
  launch.directory = request.directory;
  launch.environment = request.environment;
  launch.input = openInheritable(started.inputPath, false);
  HANDLE outRead = INVALID_HANDLE_VALUE, errRead = INVALID_HANDLE_VALUE;
  bool opened = launch.input != INVALID_HANDLE_VALUE;
  if (request.outputPath.empty()) {
    opened = opened && makePipe(outRead, launch.output);
  } else {
    launch.output = openInheritable(request.outputPath, true);
    opened = opened && launch.output != INVALID_HANDLE_VALUE;
  }
  // In one pipe, or with standard output in a file, standard error goes where it goes.
  if (request.onePipe && opened) {
    opened = ::DuplicateHandle(::GetCurrentProcess(), launch.output, ::GetCurrentProcess(),
                               &launch.error, 0, TRUE, DUPLICATE_SAME_ACCESS) != 0;
  } else {
    opened = opened && makePipe(errRead, launch.error);
  }
  const HANDLE process = opened ? startWindowsProcess(launch) : nullptr;
  for (const HANDLE handle : {launch.input, launch.output, launch.error}) {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
  if (!process) {
    for (const HANDLE handle : {outRead, errRead}) {
      if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
    ::DeleteFileW(wideFromUtf8(started.inputPath).c_str());
    return started;
  }
  started.process = reinterpret_cast<std::intptr_t>(process);
  started.out = reinterpret_cast<std::intptr_t>(outRead);
  started.err = reinterpret_cast<std::intptr_t>(errRead);
  started.deadline = std::chrono::steady_clock::now() + request.limit;
  return started;
}

void killProcess(const StartedProcess& process) {
  if (process.process != -1) ::TerminateProcess(handleOf(process.process), 137);
}

ProcessResult finishProcess(const StartedProcess& started) {
  ProcessResult result;
  if (started.process == -1) return result;
  const HANDLE process = handleOf(started.process);
  // Both pipes read as they come, so that neither fills while the process is waited for.
  std::thread outReader, errReader;
  if (handleOf(started.out) != INVALID_HANDLE_VALUE) {
    outReader = std::thread(readAll, handleOf(started.out), std::ref(result.out));
  }
  if (handleOf(started.err) != INVALID_HANDLE_VALUE) {
    errReader = std::thread(readAll, handleOf(started.err), std::ref(result.err));
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      started.deadline - std::chrono::steady_clock::now());
  result.status =
      waitForWindowsProcess(process, static_cast<DWORD>(std::max<long long>(left.count(), 0)));
  if (result.status < 0) {
    result.timedOut = true;
    ::TerminateProcess(process, 137);
    ::WaitForSingleObject(process, INFINITE);
    result.status = waitForWindowsProcess(process, 0);
  }
  if (outReader.joinable()) outReader.join();
  if (errReader.joinable()) errReader.join();
  if (started.crLfLines) {
    result.out = linesOfWindowsOutput(result.out, "standard output");
    result.err = linesOfWindowsOutput(result.err, "standard error");
  }
  PROCESS_MEMORY_COUNTERS memory{};
  if (::K32GetProcessMemoryInfo(process, &memory, sizeof memory)) {
    result.peakKiB = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
  ::CloseHandle(process);
  ::DeleteFileW(wideFromUtf8(started.inputPath).c_str());
  return result;
}

const char* noTerminalReason() {
  return "a Windows console redraws what a program writes, so the bytes a terminal receives "
         "cannot be compared there";
}

const char* fullDevice() { return nullptr; }

const char* noPythonReason() {
  return "the page checker is a python3 script of the build host, which a Windows test does "
         "not start";
}
