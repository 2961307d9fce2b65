#include "run/clock.hpp"

#include <time.h>

#include "core/numbers.hpp"

namespace {

// numberText with a leading "0" when it has one digit.
ShortText twoDigits(int value) {
  ShortText text = numberText(value);
  return text.size() == 1 ? ShortText("0") + text : text;
}

}  // namespace

RunStamps makeRunStamps(const ClockReading& clock) {
  RunStamps stamps;
  stamps.runTime = twoDigits(clock.hour) + ":" + twoDigits(clock.minute) + ":" +
                   twoDigits(clock.second);
  // The third and fourth digits of the four-digit year.
  const ShortText year = numberText(clock.year);
  const ShortText yearDigits =
      year.size() == 4 ? ShortText(year.view().substr(2)) : twoDigits(clock.year % 100);
  stamps.runDate = twoDigits(clock.month) + "-" + twoDigits(clock.day) + "-" + yearDigits;
  return stamps;
}

ClockReading readSystemClock() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  ::localtime_r(&now.tv_sec, &local);
  ClockReading clock;
  clock.hour = local.tm_hour;
  clock.minute = local.tm_min;
  clock.second = local.tm_sec;
  clock.hundredths = static_cast<int>(now.tv_nsec / 10000000);
  clock.year = local.tm_year + 1900;
  clock.month = local.tm_mon + 1;
  clock.day = local.tm_mday;
  clock.dayOfWeek = local.tm_wday;
  return clock;
}
