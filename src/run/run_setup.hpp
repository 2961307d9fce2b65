// RunSetup: what every conference pass of a run reads and none changes: the settings, the run
// stamps, whether the run is a dry run, which reads everything and writes nothing, and the
// day asked for with --date.
#pragma once

#include <optional>

#include "run/clock.hpp"
#include "run/command_line.hpp"
#include "run/settings.hpp"
#include "run/write_check.hpp"

struct RunSetup {
  Settings settings;
  RunStamps stamps;
  ShortText isoRunDay;  // the run's day as "2026-03-05", for the modern host's file bases
  bool dryRun = false;
  bool modernHost = false;                // the host setting names a modern host's icboard.toml
  std::optional<CalendarDate> dateGiven;  // the day of --date, when the run was given one
  // A dry run's check of the files a run would write; null in a run.
  WriteCheck* writeCheck = nullptr;
};
