// novlst: writes the new-uploads bulletins of a PCBoard-style board. See README.md.
#include <string>
#include <vector>

#include "files/console.hpp"
#include "files/file_error.hpp"
#include "platform/platform.hpp"
#include "run/clock.hpp"
#include "run/command_line.hpp"
#include "run/driver.hpp"
#include "run/run_user.hpp"

int main(int argc, char** argv) {
  // A console that goes away (a closed pipe) must not end the run before its commit.
  platform::ignoreBrokenPipes();
  const std::vector<std::string> arguments = platform::programArguments(argc, argv);
  std::vector<const char*> words;
  for (const std::string& argument : arguments) words.push_back(argument.c_str());
  CommandLine line = parseCommandLine(static_cast<int>(words.size()), words.data());
  if (line.exitStatus) return *line.exitStatus;
  SettledUser settled;
  try {
    settled = settleRunUser();
  } catch (const FileError& error) {
    console::sayError(std::string("novlst: ") + error.what() + "\n");
    return error.code();
  }
  if (settled.changed) {
    // The --drive directories are looked at again by the user the run now works as.
    line = parseCommandLine(static_cast<int>(words.size()), words.data());
    if (line.exitStatus) return *line.exitStatus;
    // A run says nothing of it, so that a nightly cron mail stays empty.
    if (line.options.dryRun) {
      console::sayError("novlst: " + settled.description + "\n");
    }
  }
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
    console::sayError(std::string("novlst: ") + error.what() + "\n");
    return error.code();
  }
  console::finish();
  return status;
}
