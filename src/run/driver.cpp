#include "run/driver.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commit/own_file.hpp"
#include "commit/run_files.hpp"
#include "files/console.hpp"
#include "files/file_error.hpp"
#include "files/line_file.hpp"
#include "host/host_files.hpp"
#include "host/modern_board.hpp"
#include "platform/own_file_names.hpp"
#include "run/conference_pass.hpp"
#include "run/run_setup.hpp"
#include "run/skip_report.hpp"

namespace {

constexpr const char* kListFileName = own_file_names::kList;
constexpr const char* kReadingLabel = "Reading novlst.cnf                       ";
// The title of the banner every run shows; --version names the program itself.
constexpr const char* kBannerTitle = "Newarrivals build 0.970";

void showBanner() {
  console::sayLine();
  console::sayLine(9, std::string(13, ' ') + kBannerTitle);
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

// A second number on a line of the list is no conference: "0 1 3" runs conference 0 only.
void warnOfTextAfterNumber(const LineFile& list) {
  if (list.textAfterNumber().empty()) return;
  reportNote("line " + std::to_string(list.numberLine()) + " of " + list.path() + ": \"" +
             std::string(list.textAfterNumber()) + "\" after the number is ignored");
}

ListedConferences readList(LineFile& list) {
  ListedConferences listed;
  list.openRead();
  try {
    if (!list.beginText()) throw utf16FileError(list.path());
    for (;;) {
      // Blanks after the last number end the list; they are no conference 0.
      list.skipBlanks();
      if (list.atEnd()) break;
      listed.numbers.push_back(list.readNumber());
      warnOfTextAfterNumber(list);
    }
  } catch (const FileError& error) {
    listed.error = error;
  }
  list.close();
  return listed;
}

// Runs one conference's pass as one step of the commit: a fatal error within it drops every
// file it wrote, so that the conference is left wholly as before, while what came before it
// stays to be put in place.
bool runConferenceWhole(const RunSetup& run, RunFiles& files, HostFiles& host,
                        BulletinTemplates& templates, SkipReport& skips, std::int32_t conference) {
  if (files.dryRun()) return runConferencePass(run, files, host, templates, skips, conference);
  files.keepStep();
  try {
    const bool written = runConferencePass(run, files, host, templates, skips, conference);
    files.keepStep();
    return written;
  } catch (const FileError&) {
    files.dropStep();
    throw;
  }
}

// How the passes of a run went.
struct PassCount {
  int passes = 0;
  int bulletins = 0;  // passes that got their bulletin (in a dry run: would get it)
};

// Runs the passes of the numbers in the list.
PassCount runListedConferences(const RunSetup& run, RunFiles& files, HostFiles& host,
                               BulletinTemplates& templates, SkipReport& skips, LineFile& list) {
  const ListedConferences listed = readList(list);
  for (const std::int32_t conference : listed.numbers) host.want(conference);
  PassCount count;
  for (const std::int32_t conference : listed.numbers) {
    console::sayLine(8, kReadingLabel, 7, "DONE.");
    ++count.passes;
    if (runConferenceWhole(run, files, host, templates, skips, conference)) ++count.bulletins;
  }
  if (listed.error) {
    console::say(8, kReadingLabel);
    throw *listed.error;
  }
  return count;
}

// A first run: the list is created with conference 0, which is then processed. A dry run
// only says so.
PassCount createListAndRunConferenceZero(const RunSetup& run, RunFiles& files, HostFiles& host,
                                         BulletinTemplates& templates, SkipReport& skips,
                                         LineFile& list) {
  if (run.dryRun) {
    console::sayLine(7, "NOVLST.CNF is missing: a run creates it with conference 0.");
    run.writeCheck->check(list.path());
  } else {
    console::say(8, "Creating novlst.cnf                      ");
    list.openWrite();
    list.writeNumber(0);
    list.writeLine();
    list.close();
    console::sayLine(7, "DONE.");
  }
  host.want(0);
  PassCount count;
  count.passes = 1;
  if (runConferenceWhole(run, files, host, templates, skips, 0)) count.bulletins = 1;
  return count;
}

// The job itself, for a run and a dry run alike.
int runPasses(const ClockReading& clock, const Options& options, RunFiles& files) {
  showBanner();
  RunSetup run;
  run.dryRun = options.dryRun;
  run.dateGiven = options.runDate;
  WriteCheck writeCheck;
  if (run.dryRun) run.writeCheck = &writeCheck;
  if (run.dryRun) files.reportInterruptedCommit();
  run.stamps = makeRunStamps(clock);
  run.isoRunDay = isoDay(clock);
  run.settings = loadOrCreateSettings(files, run.dryRun, run.writeCheck);
  // A modern host's board names its files with the paths of the system novlst runs on.
  run.modernHost = namesModernBoard(run.settings.hostMainPath);
  if (!options.drives.empty() && run.modernHost) {
    reportWarning("--drive does not apply to a board on the modern host (" +
                  run.settings.hostMainPath.str() + "); it is ignored");
  }
  HostFiles host(options.drives, &files.blocks());
  BulletinTemplates templates(files);
  SkipReport skips;
  LineFile list(&files.blocks());
  files.bind(list, kListFileName);
  const PassCount count =
      presentOrMissing(list, kReadingLabel)
          ? runListedConferences(run, files, host, templates, skips, list)
          : createListAndRunConferenceZero(run, files, host, templates, skips, list);
  // Skipped conferences are reported on standard error. A run that wrote no bulletin at all
  // failed, for a scheduler that sees only the status; a check fails for any skip, and for
  // any file a run could not write.
  const int withoutBulletin = count.passes - count.bulletins;
  if (run.dryRun) return withoutBulletin > 0 || writeCheck.anyProblem() ? 1 : 0;
  return count.passes > 0 && count.bulletins == 0 ? 1 : 0;
}

}  // namespace

int runNovlst(const ClockReading& clock, const Options& options) {
  // A dry run writes nothing: it needs neither the lock nor a commit. The own files' names
  // come from one listing of the working directory, taken under the lock in a run.
  if (options.dryRun) {
    RunFiles files(RunFiles::Kind::kDryRun);
    return runPasses(clock, options, files);
  }
  RunFiles files(RunFiles::Kind::kRun);
  int status = 0;
  try {
    status = runPasses(clock, options, files);
  } catch (const FileError&) {
    // The files finished before the error are put in place (a conference's pass that the
    // error ended has dropped its own). Should the commit fail too, the first error stays
    // the run's.
    try {
      console::flush();
      files.commit();
    } catch (const FileError&) {
    }
    throw;
  }
  // The commit may wait (a file another program holds is tried again): what the run has
  // said is shown first.
  console::flush();
  files.commit();
  return status;
}
