// RunContext: the run-wide records every pass works on. Settings and stamps are fixed before
// the first pass; the pass state is reset before each pass; the host files are read once.
#pragma once

#include "host/host_files.hpp"
#include "run/clock.hpp"
#include "run/pass_state.hpp"
#include "run/settings.hpp"

struct RunContext {
  Settings settings;
  RunStamps stamps;
  PassState pass;
  HostFiles host;
};
