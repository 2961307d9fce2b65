// The run's date and time: one reading of the local clock, fixed before the first pass, and
// the two texts every pass uses. The run date has the host's listing form, month-day-year
// with two digits each ("03-05-96"); the run time is hour:minute:second ("21:30:05").
#pragma once

#include "text/short_text.hpp"

// What the system clock says; the driver takes it as a parameter so that tests fix the day.
struct ClockReading {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  int year = 1970, month = 1, day = 1, dayOfWeek = 0;
};

struct RunStamps {
  ShortText runDate;
  ShortText runTime;
};

RunStamps makeRunStamps(const ClockReading& clock);

// The reading's day as year-month-day, four digits and two and two ("2026-03-05").
ShortText isoDay(const ClockReading& clock);

// The local time and date, taken from one instant so the two cannot straddle midnight.
ClockReading readSystemClock();
