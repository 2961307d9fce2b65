// Test helper: runs of the built novlst as a process of its own (see support/process_run.hpp),
// in an environment that asks for colours, which a pipe must not get.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/process_run.hpp"

// The request that runs the binary with `arguments` in the current directory.
inline ProcessRequest novlstRequest(std::vector<std::string> arguments) {
  ProcessRequest request;
  request.command = {NOVLST_BINARY};
  request.command.insert(request.command.end(), arguments.begin(), arguments.end());
  request.environment = {{"TERM", "xterm"}, {"NO_COLOR", std::nullopt}};
  request.crLfLines = true;
  return request;
}

inline ProcessResult runBinary(std::vector<std::string> arguments) {
  return runProcess(novlstRequest(std::move(arguments)));
}

// The same as user 65534 (see ProcessRequest::unprivileged).
inline ProcessResult runBinaryUnprivileged(std::vector<std::string> arguments) {
  ProcessRequest request = novlstRequest(std::move(arguments));
  request.unprivileged = true;
  return runProcess(request);
}

// The same with standard error in standard output's pipe (see ProcessRequest::onePipe).
inline ProcessResult runBinaryInOnePipe(std::vector<std::string> arguments) {
  ProcessRequest request = novlstRequest(std::move(arguments));
  request.onePipe = true;
  return runProcess(request);
}
