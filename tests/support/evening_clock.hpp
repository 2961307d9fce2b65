// Test helper: the clock the whole-run tests fix, 21:30:05 in the evening of a given day, so
// that every file a run writes can be compared byte for byte, its times included.
#pragma once

#include "run/clock.hpp"

inline ClockReading eveningOf(int year, int month, int day) {
  ClockReading clock;
  clock.year = year;
  clock.month = month;
  clock.day = day;
  clock.hour = 21;
  clock.minute = 30;
  clock.second = 5;
  return clock;
}
