#include "run/driver.hpp"

#include <memory>

#include "core/console.hpp"
#include "core/line_file.hpp"
#include "host/conference_pass.hpp"
#include "run/run_context.hpp"

namespace {

constexpr const char* kListFileName = "NOVLST.CNF";

void showBanner() {
  console::sayLine();
  console::sayLine(9, std::string(13, ' ') + kVersionText);
  console::sayLine();
  console::setColour(8);
}

void runListedConferences(RunContext& run, LineFile& list) {
  list.openRead();
  for (;;) {
    // Blanks after the last number end the list; they are no conference 0.
    list.skipBlanks();
    if (list.atEnd()) break;
    console::say(8, "Reading novlst.cnf                       ");
    run.pass.conference = list.readNumber();
    resetPassState(run.pass);
    console::sayLine(7, "DONE.");
    runConferencePass(run);
  }
  list.close();
}

void createListAndRunConferenceZero(RunContext& run, LineFile& list) {
  console::say(8, "Creating novlst.cnf                      ");
  list.openWrite();
  run.pass.conference = 0;
  list.writeNumber(run.pass.conference);
  list.writeLine();
  resetPassState(run.pass);
  list.close();
  console::sayLine(7, "DONE.");
  runConferencePass(run);
}

}  // namespace

int runNovlst(const ClockReading& clock, const Options& options) {
  (void)options;
  showBanner();
  // The context holds the name-line table: too big for the stack of a small thread.
  auto run = std::make_unique<RunContext>();
  run->stamps = makeRunStamps(clock);
  run->settings = loadOrCreateSettings();
  LineFile list;
  list.bind(kListFileName);
  if (list.probe()) {
    runListedConferences(*run, list);
  } else {
    createListAndRunConferenceZero(*run, list);
  }
  return 0;
}
