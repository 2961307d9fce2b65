/*
 * Turns the viewer's arguments into a ViewRequest and holds the usage and version texts. One pass
 * over the arguments collects file names and the HTML flag, and returns early at a help switch, a
 * version switch or an unknown option. Only when the pass reaches the end is an empty file list
 * turned into an error. Nothing is printed or opened here; the caller acts on the request.
 */
#include "view/view_command_line.hpp"

#include "platform/platform.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: novlst-view [--html] FILE...\n"
    "       novlst-view --help | --version\n"
    "\n"
    "Shows bulletins the way the host shows them to a caller: @X colour codes as colours,\n"
    "code page 437 characters as their Unicode equivalents in UTF-8, and @WAIT@ as a\n"
    "\"-- press Enter --\" line (the viewer does not stop there).\n"
    "\n"
    "  --html     write one standalone HTML page, a section per FILE, to standard output\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "On a terminal the colours are ANSI escapes. The text is plain, without colours, when\n"
    "standard output is not a terminal, NO_COLOR is set and not empty, or TERM is \"dumb\".\n"
    "A FILE of \"-\" is standard input; \"--\" ends the options.\n"
    "\n"
    "Exit status: 0 when every file was shown, 1 when a file could not be read (the others\n"
    "are still shown) or the output could not be written, 2 for a usage error.\n";

constexpr const char* kVersion = "novlst-view " NOVLST_VIEW_VERSION;

// Starts from a fresh request, so files and flags collected before the error are dropped.
ViewRequest usageError(std::string message) {
  ViewRequest request;
  request.action = ViewRequest::Action::kUsageError;
  request.error = std::move(message);
  return request;
}

}  // namespace

ViewRequest parseViewArguments(const std::vector<std::string>& arguments) {
  ViewRequest request;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    // Tested before the file names, because a switch such as "/?" does not begin with "-" and
    // would be taken for a file. After "--" it is one.
    if (!optionsEnded && platform::isSystemHelpSwitch(argument)) {
      request.action = ViewRequest::Action::kHelp;
      return request;
    }
    // An empty argument counts as a file name too, so it does not lead to the "no file given"
    // error.
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      request.files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--html") {
      request.html = true;
    } else if (argument == "--help" || argument == "-h") {
      request.action = ViewRequest::Action::kHelp;
      return request;
    } else if (argument == "--version") {
      request.action = ViewRequest::Action::kVersion;
      return request;
    } else {
      return usageError("unknown option '" + argument + "'");
    }
  }
  if (request.files.empty()) return usageError("no file given");
  return request;
}

const char* viewUsageText() { return kUsage; }

const char* viewVersionText() { return kVersion; }
