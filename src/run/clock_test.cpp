// The run's date and time texts, which must match the dates of the host's upload listings.
#include "run/clock.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The readings are initialised by position: hour, minute, second, hundredths, year, month, day,
// day of the week. Reordering the members of ClockReading would change what these rows mean. The
// years 2000 and 2105 check that a leading zero is kept.
TEST(RunStampsTest, WritesTwoDigitsPerField) {
  const struct {
    ClockReading clock;
    const char* runDate;
    const char* runTime;
  } rows[] = {
      {{8, 5, 9, 99, 1996, 9, 7, 6}, "09-07-96", "08:05:09"},
      {{0, 0, 0, 0, 2000, 1, 1, 6}, "01-01-00", "00:00:00"},
      {{23, 59, 59, 99, 1999, 12, 31, 5}, "12-31-99", "23:59:59"},
      {{10, 10, 10, 0, 2010, 10, 10, 0}, "10-10-10", "10:10:10"},
      {{21, 30, 5, 0, 1996, 3, 5, 2}, "03-05-96", "21:30:05"},
      {{12, 0, 0, 0, 2105, 2, 28, 0}, "02-28-05", "12:00:00"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.runDate);
    const RunStamps stamps = makeRunStamps(row.clock);
    EXPECT_EQ(stamps.runDate.view(), row.runDate);
    EXPECT_EQ(stamps.runTime.view(), row.runTime);
  }
}

// The two readings differ only in these two fields, so equal texts show that neither enters the
// stamps.
TEST(RunStampsTest, IgnoresHundredthsAndTheDayOfTheWeek) {
  ClockReading one{8, 5, 9, 0, 1996, 9, 7, 0};
  ClockReading other = one;
  other.hundredths = 73;
  other.dayOfWeek = 3;
  EXPECT_EQ(makeRunStamps(one).runDate.view(), makeRunStamps(other).runDate.view());
  EXPECT_EQ(makeRunStamps(one).runTime.view(), makeRunStamps(other).runTime.view());
}

// Reads the real clock, so only ranges can be checked, not values.
TEST(SystemClockTest, GivesAPlausibleLocalReading) {
  const ClockReading clock = readSystemClock();
  EXPECT_GE(clock.year, 2000);
  EXPECT_LE(clock.year, 9999);
  EXPECT_GE(clock.month, 1);
  EXPECT_LE(clock.month, 12);
  EXPECT_GE(clock.day, 1);
  EXPECT_LE(clock.day, 31);
  EXPECT_GE(clock.hour, 0);
  EXPECT_LE(clock.hour, 23);
  EXPECT_GE(clock.minute, 0);
  EXPECT_LE(clock.minute, 59);
  EXPECT_GE(clock.second, 0);
  // 60 leaves room for a leap second, which the C library's local time can report.
  EXPECT_LE(clock.second, 60);
  EXPECT_GE(clock.hundredths, 0);
  EXPECT_LE(clock.hundredths, 99);
  EXPECT_GE(clock.dayOfWeek, 0);
  EXPECT_LE(clock.dayOfWeek, 6);
  const RunStamps stamps = makeRunStamps(clock);
  // Three fields of two digits and two separators make 8.
  EXPECT_EQ(stamps.runDate.size(), 8u);
  EXPECT_EQ(stamps.runTime.size(), 8u);
}

}  // namespace
