// The two-day history YESTERDA.<n>: the figures of the conference's latest pass and of the
// last run day before it, eight text lines. The day rolls over on the first pass of a new
// date: the old latest figures become the previous day's. Nothing in it is parsed.
#pragma once

#include <string_view>

#include "commit/run_files.hpp"
#include "files/line_file.hpp"
#include "stats/day_stats.hpp"

struct History {
  DayStats latest;
  DayStats previous;
  ShortText storedDate;  // the latest date the file held before the update; empty without one
  // The file already holds exactly what the update writes (a rerun on the same day), so it
  // is left as it stands.
  bool held = false;
};

// Reads YESTERDA.<conferenceNumber> of the run's `files` if present, through `file`, bound to
// it and closed again, and rolls it over to `today`, writing nothing; `file` keeps what it
// found of the path, for a check of whether a run could write it.
// Throws FileError when the file cannot be read.
History rolledHistory(RunFiles& files, LineFile& file, std::string_view conferenceNumber,
                      const DayStats& today);

// Reads YESTERDA.<conferenceNumber> if present, rolls it over to `today` and rewrites it,
// unless it holds exactly the bytes it would be rewritten with. Missing lines read as empty
// text. Throws FileError when the file cannot be read or written.
History updateHistory(RunFiles& files, std::string_view conferenceNumber, const DayStats& today);
