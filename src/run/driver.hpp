// The run: banner, run stamps, settings, then one conference pass per number of NOVLST.CNF
// (created with "0" when missing), in the current directory.
#pragma once

#include "run/clock.hpp"
#include "run/command_line.hpp"

// Runs the whole job with the clock reading `clock` and returns the exit status: 0 after a
// complete run that wrote at least one bulletin or had no conference listed, 1 when every
// listed conference was skipped; for a dry run 1 when a listed conference would get no
// bulletin. A failing
// guarded file operation throws FileError, whose code is the run's exit status.
//
// A run (not a dry run) first takes the lock of the working directory (FileError 11 when
// another run holds it, before anything is read) and removes what killed runs left there.
// Its files are put in place together at its end; when a FileError ends it, the files
// finished before the error are put in place first and the one being written is dropped.
int runNovlst(const ClockReading& clock, const Options& options = {});
