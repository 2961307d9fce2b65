// DayStats: the figures of one day as the statistics files store them, four texts.
#pragma once

#include "text/short_text.hpp"

struct DayStats {
  ShortText date;  // in the run date's form, month-day-year
  ShortText bytes;
  ShortText files;
  ShortText nuked;
};
