// RunSetup: what every conference pass of a run reads and none changes: the settings, the run
// stamps and whether the run is a dry run, which reads everything and writes nothing.
#pragma once

#include "run/clock.hpp"
#include "run/settings.hpp"

struct RunSetup {
  Settings settings;
  RunStamps stamps;
  bool dryRun = false;
};
