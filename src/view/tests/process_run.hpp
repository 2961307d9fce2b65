// Test helper: runs of the built novlst-view as a process of its own (see
// support/process_run.hpp), in the current directory.
#pragma once

#include <string>
#include <vector>

#include "support/process_run.hpp"

// Runs the viewer with `arguments`, and what else `request` asks for (input, a terminal, an
// output file, the environment); its command is the viewer's. Throws std::runtime_error when
// the viewer cannot be started, std::logic_error for a request this platform cannot carry out.
ProcessResult runViewer(const std::vector<std::string>& arguments, ProcessRequest request = {});
