#include <stdexcept>
#include <thread>

#include "support/binary_run.hpp"
#include "support/windows_process.hpp"

namespace {

// Reads the pipe `from` to its end into `text`, and closes it.
void readAll(HANDLE from, std::string& text) {
  char buffer[4096];
  DWORD count = 0;
  while (::ReadFile(from, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    text.append(buffer, count);
  }
  ::CloseHandle(from);
}

// A pipe whose writing end a child inherits and whose reading end stays here.
bool makePipe(HANDLE& reading, HANDLE& writing) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  if (!::CreatePipe(&reading, &writing, &inherit, 0)) return false;
  ::SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
  return true;
}

}  // namespace

// Standard output and standard error are pipes, as a scheduled task's are redirected ones.
Outcome runBinary(std::vector<std::string> arguments, BinaryRunLimits limits,
                  const BinaryRunCommand& command) {
  if (limits.fileSizeLimit != BinaryRunLimits::kNoLimit || limits.unprivileged ||
      !command.wrapper.empty()) {
    throw std::logic_error(
        "Windows sets no file size limit, drops no privileges and runs no wrapper command");
  }
  arguments.insert(arguments.begin(), NOVLST_BINARY);
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!makePipe(outRead, outWrite)) return {};
  if (!makePipe(errRead, errWrite)) {
    ::CloseHandle(outRead);
    ::CloseHandle(outWrite);
    return {};
  }
  WindowsLaunch launch;
  launch.argv = arguments;
  launch.environment = {{"TERM", "xterm"}, {"NO_COLOR", std::nullopt}};
  launch.output = outWrite;
  launch.error = command.onePipe ? outWrite : errWrite;
  const HANDLE process = startWindowsProcess(launch);
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  Outcome outcome;
  std::thread errReader(readAll, errRead, std::ref(outcome.err));
  readAll(outRead, outcome.out);
  errReader.join();
  if (!process) return Outcome{};
  outcome.status = waitForWindowsProcess(process, INFINITE);
  ::CloseHandle(process);
  outcome.out = linesOfWindowsOutput(outcome.out, "standard output");
  outcome.err = linesOfWindowsOutput(outcome.err, "standard error");
  return outcome;
}
