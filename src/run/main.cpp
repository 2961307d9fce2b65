// novlst: writes the new-uploads bulletins of a PCBoard-style board. See README.md.
#include <cstdio>

#include "core/console.hpp"
#include "core/file_error.hpp"
#include "core/platform.hpp"
#include "run/clock.hpp"
#include "run/command_line.hpp"
#include "run/driver.hpp"

int main(int argc, char** argv) {
  // A console that goes away (a closed pipe) must not end the run before its commit.
  platform::ignoreBrokenPipes();
  const CommandLine line = parseCommandLine(argc, argv);
  if (line.exitStatus) return *line.exitStatus;
  ClockReading clock = readSystemClock();
  if (line.options.runDate) {
    // The day is the one asked for; the time of day stays the clock's.
    clock.year = line.options.runDate->year;
    clock.month = line.options.runDate->month;
    clock.day = line.options.runDate->day;
  }
  int status = 0;
  try {
    status = runNovlst(clock, line.options);
  } catch (const FileError& error) {
    console::finish();
    std::fprintf(stderr, "novlst: %s\n", error.what());
    return error.code();
  }
  console::finish();
  return status;
}
