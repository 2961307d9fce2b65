// The command line: none is the nightly run; --help, --version and anything else are
// answered without touching a file.
#pragma once

#include <optional>

// Answers an argument list other than the plain run: prints usage (exit 0), the version
// (exit 0) or a usage error on standard error (exit 2). Gives no value for the plain run.
std::optional<int> answerCommandLine(int argc, const char* const* argv);
