// The command line's dates: --date takes exactly YYYY-MM-DD of a day that exists; and the
// drives of --drive, one letter each.
#include "run/command_line.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/platform.hpp"
#include "support/temp_dir.hpp"

namespace {

// The rows cover each way to fail: 1900 against 2000 for the century rule, days and months just
// outside their range, and year 0. "+026-12-22" has the right length and dashes, so only the digit
// check can refuse it; a parser that accepts signs would let it through.
TEST(CommandLineDateTest, TakesOnlyRealDaysWrittenYYYYMMDD) {
  const struct {
    const char* text;
    bool valid;
    int year, month, day;
  } rows[] = {
      {"2026-12-22", true, 2026, 12, 22},
      {"2024-02-29", true, 2024, 2, 29},
      {"2000-02-29", true, 2000, 2, 29},
      {"0001-01-01", true, 1, 1, 1},
      {"9999-12-31", true, 9999, 12, 31},
      {"2026-02-30", false, 0, 0, 0},
      {"2023-02-29", false, 0, 0, 0},
      {"1900-02-29", false, 0, 0, 0},
      {"2026-04-31", false, 0, 0, 0},
      {"2026-13-01", false, 0, 0, 0},
      {"2026-00-10", false, 0, 0, 0},
      {"2026-01-00", false, 0, 0, 0},
      {"0000-01-01", false, 0, 0, 0},
      {"26-12-22", false, 0, 0, 0},
      {"2026-1-01", false, 0, 0, 0},
      {"2026-12-22 ", false, 0, 0, 0},
      {"2026/12/22", false, 0, 0, 0},
      {"+026-12-22", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const auto& row : rows) {
    // Names the row's text in a failure message, in quotes so that a trailing space or an empty
    // text can be seen.
    SCOPED_TRACE(std::string("\"") + row.text + "\"");
    const std::optional<CalendarDate> date = parseCalendarDate(row.text);
    ASSERT_EQ(date.has_value(), row.valid);
    // Refused rows end here, as there is no date to compare and their numbers are only fillers.
    if (!date) continue;
    EXPECT_EQ(date->year, row.year);
    EXPECT_EQ(date->month, row.month);
    EXPECT_EQ(date->day, row.day);
  }
}

// The pairs 80 and 79 pin both ends of the century window, 1980 and 2079. "02-29-00" and
// "02-29-26" show that the leap day is judged by the full year.
TEST(CommandLineDateTest, ReadsTheRunDateFormOfTheStatisticsFiles) {
  const struct {
    const char* text;
    int year;  // 0: not a real day in that form
    int month;
    int day;
  } rows[] = {
      {"03-05-96", 1996, 3, 5},   {"12-31-80", 1980, 12, 31}, {"01-01-00", 2000, 1, 1},
      {"12-31-79", 2079, 12, 31}, {"02-29-00", 2000, 2, 29},  {"02-29-80", 1980, 2, 29},
      {"02-29-26", 0, 0, 0},      {"02-30-96", 0, 0, 0},      {"04-31-96", 0, 0, 0},
      {"00-10-96", 0, 0, 0},      {"13-01-96", 0, 0, 0},      {"01-00-96", 0, 0, 0},
      {"3-05-96", 0, 0, 0},       {"03-05-1996", 0, 0, 0},    {"03/05/96", 0, 0, 0},
      {"03-05-9x", 0, 0, 0},      {"+3-05-96", 0, 0, 0},      {"", 0, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("\"") + row.text + "\"");
    const std::optional<CalendarDate> date = parseRunDate(row.text);
    // Year 0 can mark a refused row because the years this form yields run from 1980 to 2079.
    ASSERT_EQ(date.has_value(), row.year != 0);
    if (!date) continue;
    EXPECT_EQ(date->year, row.year);
    EXPECT_EQ(date->month, row.month);
    EXPECT_EQ(date->day, row.day);
  }
  // These pairs check that the larger field decides first: December 31 is before January 1 of the
  // next year, and April 1 is not before March 31 although its day is smaller. A date is not
  // before itself.
  EXPECT_TRUE(isBefore({1999, 12, 31}, {2000, 1, 1}));
  EXPECT_TRUE(isBefore({2026, 3, 5}, {2026, 3, 8}));
  EXPECT_FALSE(isBefore({2026, 3, 5}, {2026, 3, 5}));
  EXPECT_FALSE(isBefore({2026, 4, 1}, {2026, 3, 31}));
}

// Gives --date once with "=" and once with its value as the next argument, then checks that a run
// without arguments sets neither option.
TEST(CommandLineDateTest, OptionsMayComeInAnyOrderAndEitherForm) {
  const char* argv[] = {"novlst", "--date=2026-03-05", "--dry-run"};
  const CommandLine line = parseCommandLine(3, argv);
  // An assertion, not an expectation, since the options mean something only while exitStatus is
  // empty.
  ASSERT_FALSE(line.exitStatus);
  EXPECT_TRUE(line.options.dryRun);
  ASSERT_TRUE(line.options.runDate);
  EXPECT_EQ(line.options.runDate->day, 5);
  const char* spaced[] = {"novlst", "--date", "2026-03-06"};
  EXPECT_EQ(parseCommandLine(3, spaced).options.runDate->day, 6);
  const char* none[] = {"novlst"};
  const CommandLine plain = parseCommandLine(1, none);
  EXPECT_FALSE(plain.exitStatus);
  EXPECT_FALSE(plain.options.dryRun);
  EXPECT_FALSE(plain.options.runDate);
}

// Each --drive maps its own letter; a letter none maps is a drive of the machine where the
// system has drive letters, and otherwise a path that nothing opens.
TEST(CommandLineDateTest, DriveIsGivenOncePerLetter) {
  // Has to be made before "TMP", whose relative name must land in the directory that dir.path()
  // returns for the paths below.
  ScopedTempDir dir;
  std::filesystem::create_directory("TMP");
  const std::string tmp = dir.path() + platform::pathSeparator() + "TMP";
  const std::string rootMapping = "C=" + dir.path();
  // Differs from the first mapping on purpose: the "=" form, a lower-case letter and a separator
  // at the end. The results expected below have the drive found as "D:" and the path without that
  // separator.
  const std::string tmpMapping = "--drive=d=" + tmp + platform::pathSeparator();
  // The array holds pointers into rootMapping and tmpMapping, so both strings must stay alive and
  // unchanged until the parse is done.
  const char* argv[] = {"novlst", "--drive", rootMapping.c_str(), "--dry-run", tmpMapping.c_str()};
  const CommandLine line = parseCommandLine(5, argv);
  ASSERT_FALSE(line.exitStatus);
  EXPECT_EQ(line.options.drives.resolve("C:\\TMP").opened, tmp);
  // A drive with no path behind it resolves to the mapped directory itself.
  EXPECT_EQ(line.options.drives.resolve("D:").opened, tmp);
  EXPECT_EQ(line.options.drives.resolve("E:\\TMP").driveNotMapped,
            !platform::drivePathsAreNative());
  const char* none[] = {"novlst"};
  EXPECT_TRUE(parseCommandLine(1, none).options.drives.empty());
}

}  // namespace
