// The conference pass: finds the conference of run.pass.conference in the host's files,
// reports a missing PCBOARD.DAT or a conference that does not exist on the console, and on
// success scans its upload listing, which leads on to the statistics and the bulletin.
#pragma once

#include "run/run_context.hpp"

// Numbers outside 0 to 32767 are refused with a console line before anything is looked at.
// A pass that ends early writes nothing. Throws FileError when a guarded operation fails.
void runConferencePass(RunContext& run);
