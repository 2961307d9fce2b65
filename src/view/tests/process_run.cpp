/*
 * Starts the viewer through runProcess, replacing any command in the request.
 */
#include "process_run.hpp"

#include <stdexcept>

ProcessResult runViewer(const std::vector<std::string>& arguments, ProcessRequest request) {
  request.command = {NOVLST_VIEW_BINARY};
  request.command.insert(request.command.end(), arguments.begin(), arguments.end());
  const ProcessResult result = runProcess(request);
  // Throwing keeps a failed start from passing as the viewer's own status.
  if (result.status == 127 || result.status == -1) {
    throw std::runtime_error("cannot run " + request.command[0]);
  }
  return result;
}
