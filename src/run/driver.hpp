// The run: banner, run stamps, settings, then one conference pass per number of NOVLST.CNF
// (created with "0" when missing), in the current directory.
#pragma once

#include "run/clock.hpp"

inline constexpr const char* kVersionText = "Newarrivals build 0.970";

// Runs the whole job with the clock reading `clock`. Returns normally after a complete run
// (exit status 0); a failing guarded file operation throws FileError, whose code is the
// run's exit status.
void runNovlst(const ClockReading& clock);
