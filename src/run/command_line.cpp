#include "run/command_line.hpp"

#include <cstdio>
#include <cstring>

#include "run/driver.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: novlst [--help | --version]\n"
    "\n"
    "Writes the new-uploads bulletin NOVLST.<n> of every conference listed in NOVLST.CNF,\n"
    "from the upload listings named by the host's PCBOARD.DAT and conference file.\n"
    "Run it without arguments in its own working directory, for example nightly.\n"
    "\n"
    "Files in the working directory:\n"
    "  NOVLST.CFG   settings (created with defaults when missing)\n"
    "  NOVLST.CNF   conference numbers, one per line (created with \"0\" when missing)\n"
    "  NOVLST.TOP   optional template for the top of each bulletin\n"
    "  NOVLST.BOT   optional template for the bottom of each bulletin\n"
    "  YESTERDA.<n> today's and the previous day's figures of conference <n>\n"
    "  RECORD.<n>   the upload record of conference <n>\n"
    "  NOVLST.<n>   the bulletin of conference <n>\n"
    "The host's files are only read.\n"
    "\n"
    "Exit status: 0 after a complete run, 106 for an invalid number in a file,\n"
    "101 when the disk cannot take a write, otherwise the system's error number;\n"
    "2 for a usage error.\n";

}  // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return std::nullopt;
  const char* argument = argv[1];
  if (argc == 2 && (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argument, "--version") == 0) {
    std::printf("%s\n", kVersionText);
    return 0;
  }
  if (argc > 2) {
    std::fprintf(stderr, "novlst: too many arguments (try novlst --help)\n");
  } else {
    std::fprintf(stderr, "novlst: unexpected argument '%s' (try novlst --help)\n", argument);
  }
  return 2;
}
