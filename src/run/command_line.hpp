// The command line. No arguments is the nightly run; options change where the board's paths
// lie (--drive), fix the run date (--date) or make the run a check that writes nothing
// (--dry-run). --help, --version and usage errors are answered without touching a file.
#pragma once

#include <optional>

#include "host/drive_map.hpp"

// A calendar date given with --date; always a real day of the Gregorian calendar.
struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

struct Options {
  bool dryRun = false;
  std::optional<CalendarDate> runDate;
  DriveMap drives;
};

struct CommandLine {
  // Set when the program ends at once: 0 after --help or --version, 2 after a usage error
  // (reported on standard error).
  std::optional<int> exitStatus;
  Options options;  // for the run, when exitStatus is empty
};

CommandLine parseCommandLine(int argc, const char* const* argv);

// "YYYY-MM-DD" with a year of 1 to 9999 and a day that exists in its month; nothing else.
std::optional<CalendarDate> parseCalendarDate(std::string_view text);

// A date in the form the run date has in the statistics files, "MM-DD-YY", when it is a
// real day: years 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079.
std::optional<CalendarDate> parseRunDate(std::string_view text);

// True when `earlier` is a day before `later`.
bool isBefore(const CalendarDate& earlier, const CalendarDate& later);
