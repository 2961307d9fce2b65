/*
 * Puts the path NOVLST_VIEW_BINARY before the arguments and leaves the rest to runProcess.
 */
#include "process_run.hpp"

ProcessResult runViewer(const std::vector<std::string>& arguments, const ProcessSetup& setup) {
  std::vector<std::string> argv{NOVLST_VIEW_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runProcess(argv, setup);
}
