// The conference pass, the whole job for one conference number of NOVLST.CNF, top to bottom:
// look the conference up in the host's files, scan its listing into the day's figures, update
// its history and record, write its bulletin. A dry run stops before the writing steps and
// shows what it found instead.
#pragma once

#include <cstdint>

#include "bulletin/bulletin_templates.hpp"
#include "commit/run_files.hpp"
#include "host/host_files.hpp"
#include "run/run_setup.hpp"
#include "run/skip_report.hpp"

// Runs the pass of `conference`. Returns true when the conference got its bulletin (in a dry
// run: would get it); a pass that ends early has written nothing, has shown the console line
// the board's sysop knows, if any, and has named the reason on standard error. Numbers
// outside 0 to 32767 are refused before anything is looked at. Throws FileError when a
// guarded operation fails. `files`, `host`, `templates` and `skips` are the run's, kept from pass
// to pass.
bool runConferencePass(const RunSetup& run, RunFiles& files, HostFiles& host,
                       BulletinTemplates& templates, SkipReport& skips, std::int32_t conference);
