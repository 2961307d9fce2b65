// novlst: writes the new-uploads bulletins of a PCBoard-style board. See README.md.
#include <cstdio>

#include "core/console.hpp"
#include "core/file_error.hpp"
#include "run/clock.hpp"
#include "run/command_line.hpp"
#include "run/driver.hpp"

int main(int argc, char** argv) {
  if (const auto answered = answerCommandLine(argc, argv)) return *answered;
  try {
    runNovlst(readSystemClock());
  } catch (const FileError& error) {
    console::finish();
    std::fprintf(stderr, "novlst: %s\n", error.what());
    return error.code();
  }
  console::finish();
  return 0;
}
