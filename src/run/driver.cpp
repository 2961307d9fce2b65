#include "run/driver.hpp"

#include <cstdint>

#include "core/console.hpp"
#include "core/line_file.hpp"
#include "host/host_files.hpp"
#include "run/conference_pass.hpp"
#include "run/own_file.hpp"
#include "run/run_setup.hpp"

namespace {

constexpr const char* kListFileName = "NOVLST.CNF";

void showBanner() {
  console::sayLine();
  console::sayLine(9, std::string(13, ' ') + kVersionText);
  console::sayLine();
  console::setColour(8);
}

// Runs the passes of the numbers in the list; gives the number of passes without bulletin.
int runListedConferences(const RunSetup& run, HostFiles& host, LineFile& list) {
  int skipped = 0;
  list.openRead();
  for (;;) {
    // Blanks after the last number end the list; they are no conference 0.
    list.skipBlanks();
    if (list.atEnd()) break;
    console::say(8, "Reading novlst.cnf                       ");
    const std::int32_t conference = list.readNumber();
    console::sayLine(7, "DONE.");
    if (!runConferencePass(run, host, conference)) ++skipped;
  }
  list.close();
  return skipped;
}

// A first run: the list is created with conference 0, which is then processed. A dry run
// only says so.
int createListAndRunConferenceZero(const RunSetup& run, HostFiles& host, LineFile& list) {
  if (run.dryRun) {
    console::sayLine(7, "NOVLST.CNF is missing: a run creates it with conference 0.");
  } else {
    console::say(8, "Creating novlst.cnf                      ");
    list.openWrite();
    list.writeNumber(0);
    list.writeLine();
    list.close();
    console::sayLine(7, "DONE.");
  }
  return runConferencePass(run, host, 0) ? 0 : 1;
}

}  // namespace

int runNovlst(const ClockReading& clock, const Options& options) {
  showBanner();
  RunSetup run;
  run.dryRun = options.dryRun;
  run.stamps = makeRunStamps(clock);
  run.settings = loadOrCreateSettings(run.dryRun);
  HostFiles host(options.drives);
  LineFile list;
  list.bind(kListFileName);
  const int skipped = presentOrMissing(list) ? runListedConferences(run, host, list)
                                             : createListAndRunConferenceZero(run, host, list);
  // Skipped conferences are reported on standard error; only a check says so by its status.
  return run.dryRun && skipped > 0 ? 1 : 0;
}
