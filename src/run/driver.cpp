#include "run/driver.hpp"

#include <cstdint>
#include <optional>
#include <vector>

#include "core/console.hpp"
#include "core/file_error.hpp"
#include "core/line_file.hpp"
#include "core/pending_writes.hpp"
#include "host/host_files.hpp"
#include "run/conference_pass.hpp"
#include "run/leftover_temporaries.hpp"
#include "run/own_file.hpp"
#include "run/run_lock.hpp"
#include "run/run_setup.hpp"

namespace {

constexpr const char* kListFileName = "NOVLST.CNF";

void showBanner() {
  console::sayLine();
  console::sayLine(9, std::string(13, ' ') + kVersionText);
  console::sayLine();
  console::setColour(8);
}

// The numbers of the list, read ahead of the passes so that the host files keep only what
// the listed conferences need; up to the end of the list, or up to an entry that cannot be
// read, whose error the passes meet in its place.
struct ListedConferences {
  std::vector<std::int32_t> numbers;
  std::optional<FileError> error;
};

ListedConferences readList(LineFile& list) {
  ListedConferences listed;
  list.openRead();
  try {
    for (;;) {
      // Blanks after the last number end the list; they are no conference 0.
      list.skipBlanks();
      if (list.atEnd()) break;
      listed.numbers.push_back(list.readNumber());
    }
  } catch (const FileError& error) {
    listed.error = error;
  }
  list.close();
  return listed;
}

// Runs the passes of the numbers in the list; gives the number of passes without bulletin.
int runListedConferences(const RunSetup& run, HostFiles& host, BulletinTemplates& templates,
                         LineFile& list) {
  const ListedConferences listed = readList(list);
  for (const std::int32_t conference : listed.numbers) host.want(conference);
  int skipped = 0;
  for (const std::int32_t conference : listed.numbers) {
    console::sayLine(8, "Reading novlst.cnf                       ", 7, "DONE.");
    if (!runConferencePass(run, host, templates, conference)) ++skipped;
  }
  if (listed.error) {
    console::say(8, "Reading novlst.cnf                       ");
    throw *listed.error;
  }
  return skipped;
}

// A first run: the list is created with conference 0, which is then processed. A dry run
// only says so.
int createListAndRunConferenceZero(const RunSetup& run, HostFiles& host,
                                   BulletinTemplates& templates, LineFile& list) {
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
  host.want(0);
  return runConferencePass(run, host, templates, 0) ? 0 : 1;
}

// The job itself, for a run and a dry run alike.
int runPasses(const ClockReading& clock, const Options& options) {
  showBanner();
  RunSetup run;
  run.dryRun = options.dryRun;
  run.stamps = makeRunStamps(clock);
  run.settings = loadOrCreateSettings(run.dryRun);
  HostFiles host(options.drives);
  BulletinTemplates templates;
  LineFile list;
  list.bindOwnFile(kListFileName);
  const int skipped = presentOrMissing(list)
                          ? runListedConferences(run, host, templates, list)
                          : createListAndRunConferenceZero(run, host, templates, list);
  // Skipped conferences are reported on standard error; only a check says so by its status.
  return run.dryRun && skipped > 0 ? 1 : 0;
}

}  // namespace

int runNovlst(const ClockReading& clock, const Options& options) {
  // A dry run writes nothing: it needs neither the lock nor a commit.
  if (options.dryRun) return runPasses(clock, options);
  const RunLock lock;
  removeLeftoverTemporaries();
  PendingWrites writes;
  int status = 0;
  try {
    status = runPasses(clock, options);
  } catch (const FileError&) {
    // The files finished before the error are put in place, as writing each of them at once
    // would have left them. Should that fail too, the first error stays the run's.
    try {
      writes.commit();
    } catch (const FileError&) {
    }
    throw;
  }
  writes.commit();
  return status;
}
