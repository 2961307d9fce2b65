/*
 * Runs a program through the shared Windows launch helper, with its three standard streams on
 * files in the current directory. The handles are opened first, passed to the new process and
 * closed here; once the process has ended, the files are read and deleted. The functions at the
 * end return the reasons that make tests skip what is not offered here.
 */
#include <windows.h>

#include <stdexcept>

#include "process_run.hpp"
#include "support/temp_dir.hpp"
#include "support/windows_process.hpp"

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessSetup& setup) {
  // Refused before any file or handle exists, so nothing needs cleaning up.
  if (setup.terminal) throw std::logic_error(noTerminalReason());
  const std::string inputPath = ".process-input";
  const std::string outPath = ".process-out";
  const std::string errPath = ".process-err";
  writeFile(inputPath, setup.input);

  WindowsLaunch launch;
  launch.argv = argv;
  launch.environment = setup.environment;
  launch.input = openInheritable(inputPath, false);
  launch.output = openInheritable(setup.outputPath.empty() ? outPath : setup.outputPath, true);
  launch.error = openInheritable(errPath, true);
  // One failed open is enough to start nothing; the loop below still closes the handles that did
  // open.
  const bool opened = launch.input != INVALID_HANDLE_VALUE &&
                      launch.output != INVALID_HANDLE_VALUE && launch.error != INVALID_HANDLE_VALUE;
  const HANDLE process = opened ? startWindowsProcess(launch) : nullptr;
  for (const HANDLE handle : {launch.input, launch.output, launch.error}) {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
  // Thrown only after the handles are closed, so a failed start leaks none.
  if (!process) throw std::runtime_error("cannot run " + argv[0]);
  // There is no time limit: a program that hangs also holds up the test.
  const int status = waitForWindowsProcess(process, INFINITE);
  ::CloseHandle(process);

  ProcessResult result;
  result.status = status;
  if (setup.outputPath.empty()) result.out = readFile(outPath);
  result.err = readFile(errPath);
  for (const std::string& path : {inputPath, outPath, errPath}) {
    ::DeleteFileW(wideFromUtf8(path).c_str());
  }
  return result;
}

const char* noTerminalReason() {
  return "a Windows console redraws what a program writes, so the bytes a terminal receives "
         "cannot be compared there";
}

// The null pointer makes the test of a full output skip itself.
const char* fullDevice() { return nullptr; }

const char* noPythonReason() {
  return "the page checker is a python3 script of the build host, which a Windows test does "
         "not start";
}
