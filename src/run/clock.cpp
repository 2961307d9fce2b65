/*
 * Turns a clock reading into the fixed-width texts of a run's date and time. readSystemClock
 * copies one platform reading field by field; the formatters take such a reading as a parameter
 * and ask no clock themselves, so equal readings give equal texts.
 */
#include "run/clock.hpp"

#include "platform/platform.hpp"
#include "text/numbers.hpp"

namespace {

// numberText with a leading "0" when it has one digit.
ShortText twoDigits(int value) {
  ShortText text = numberText(value);
  return text.size() == 1 ? ShortText("0") + text : text;
}

}  // namespace

RunStamps makeRunStamps(const ClockReading& clock) {
  RunStamps stamps;
  stamps.runTime =
      twoDigits(clock.hour) + ":" + twoDigits(clock.minute) + ":" + twoDigits(clock.second);
  // The third and fourth digits of the four-digit year.
  const ShortText year = numberText(clock.year);
  // A year of another length falls back to its remainder by 100, padded: 986 gives "86" and 12026
  // gives "26".
  const ShortText yearDigits =
      year.size() == 4 ? ShortText(year.view().substr(2)) : twoDigits(clock.year % 100);
  stamps.runDate = twoDigits(clock.month) + "-" + twoDigits(clock.day) + "-" + yearDigits;
  return stamps;
}

ClockReading readSystemClock() {
  const platform::LocalTime now = platform::readLocalClock();
  ClockReading clock;
  clock.hour = now.hour;
  clock.minute = now.minute;
  clock.second = now.second;
  clock.hundredths = now.hundredths;
  clock.year = now.year;
  clock.month = now.month;
  clock.day = now.day;
  clock.dayOfWeek = now.dayOfWeek;
  return clock;
}

ShortText isoDay(const ClockReading& clock) {
  // Padding only adds zeros in front: 986 becomes "0986", while a year of five digits stays whole.
  ShortText year = numberText(clock.year);
  while (year.size() < 4) year = ShortText("0") + year;
  return year + "-" + twoDigits(clock.month) + "-" + twoDigits(clock.day);
}
