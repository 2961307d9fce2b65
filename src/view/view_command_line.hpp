// The viewer's command line: "novlst-view [--html] FILE...", --help and --version. Parsing is
// pure; what to print for each answer is here too, so usage and version are pinned in one place.
#pragma once

#include <string>
#include <vector>

struct ViewRequest {
  enum class Action { kShow, kHelp, kVersion, kUsageError };
  Action action = Action::kShow;
  bool html = false;
  std::vector<std::string> files;  // in command-line order; "-" is standard input
  std::string error;               // for kUsageError: one line, no program name, no newline
};

// Options may stand anywhere before "--", which ends them; "--help" (or "-h", or on Windows
// "/?") and "--version"
// are answered as soon as they are met, so the first of them or of an unknown option decides.
// A lone "-" is a file (standard input). No file at all is a usage error.
ViewRequest parseViewArguments(const std::vector<std::string>& arguments);

// The usage text for --help, ending in a newline.
const char* viewUsageText();
// "novlst-view" and the project version, without a newline.
const char* viewVersionText();
