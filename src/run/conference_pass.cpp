#include "run/conference_pass.hpp"

#include <array>
#include <string>

#include "bulletin/bulletin_writer.hpp"
#include "commit/run_files.hpp"
#include "files/console.hpp"
#include "host/listing_scan.hpp"
#include "host/modern_board.hpp"
#include "platform/own_file_names.hpp"
#include "run/skip_report.hpp"
#include "stats/history.hpp"
#include "stats/record.hpp"
#include "text/host_format.hpp"
#include "text/numbers.hpp"

namespace {

using host_format::kBlockLines;
using host_format::kHighestConference;
constexpr std::int64_t kListingBlockLine = host_format::kListingLine;

// A host file saved as UTF-16 reads as no line of text; the pass skips it.
constexpr const char* kUtf16Reason = "is saved as UTF-16; save it as plain text";

// Where PCBOARD.DAT comes from, for the sysop who mistyped it; it stands in front of the
// reason, behind the path.
const std::string kMainFileSetting = "(line 1 of NOVLST.CFG) ";

std::string lineText(std::int64_t line) { return "line " + std::to_string(line); }

// The console and standard-error lines of a lookup that found no conference to scan.
[[gnu::cold]] void reportLookupFailure(SkipReport& skips, std::int32_t conference,
                                       const HostFiles::Conference& found) {
  switch (found.outcome) {
    case HostFiles::Outcome::kNoMainFile:
      console::sayLine(7, "Error (Cant find PCBOARD.DAT)");
      skips.skipped(conference, "PCBOARD.DAT", found.file,
                    kMainFileSetting + presenceReason(found.presence, found.file),
                    found.presence.present());
      return;
    case HostFiles::Outcome::kMainFileTooShort:
      skips.skipped(conference, "PCBOARD.DAT", found.file,
                    kMainFileSetting + "has " + std::to_string(found.lineCount) +
                        " lines; line 31 names the conference file");
      return;
    case HostFiles::Outcome::kMainFileUtf16:
      skips.skipped(conference, "PCBOARD.DAT", found.file, kMainFileSetting + kUtf16Reason);
      return;
    case HostFiles::Outcome::kConferenceFileUtf16:
      skips.skipped(conference, "conference file", found.file,
                    std::string(kUtf16Reason) + " (line 31 of PCBOARD.DAT)");
      return;
    case HostFiles::Outcome::kNoConferenceFile:
      skips.skipped(conference, "conference file", found.file,
                    presenceReason(found.presence, found.file) + " (line 31 of PCBOARD.DAT)",
                    found.presence.present());
      return;
    case HostFiles::Outcome::kNotExisting:
      console::sayLine(7, "Error! (Conference dont exist)");
      skips.skipped(conference, "conference file", found.file,
                    "marks it as not existing (" + lineText(HostFiles::fileLine(conference, 1)) +
                        " begins with \"0\")");
      return;
    case HostFiles::Outcome::kFound:
      return;
  }
}

// The conferences a conference file of `lineCount` lines holds: those whose listing line it
// reaches. "conferences 0 to 3", "conference 0", "no conference".
std::string heldConferences(std::int64_t lineCount) {
  if (lineCount < kListingBlockLine) return "no conference";
  const std::int64_t highest = (lineCount - kListingBlockLine) / kBlockLines;
  if (highest == 0) return "conference 0";
  return "conferences 0 to " + std::to_string(highest);
}

// A conference whose block begins after the conference file's last line: its name and listing
// lines read as empty text, so it counts as existing, with an empty name and no listing.
bool beyondTheEnd(std::int32_t conference, const HostFiles::Conference& found) {
  return found.listingLineMissing && found.lineCount < HostFiles::fileLine(conference, 1);
}

[[gnu::cold]] void reportBeyondTheEnd(SkipReport& skips, std::int32_t conference,
                                      const HostFiles::Conference& found) {
  const std::string end = found.lineCount == 0
                              ? "is empty"
                              : "ends at " + lineText(found.lineCount) + ", before conference " +
                                    std::to_string(conference);
  skips.skipped(conference, "conference file", found.conferenceFile,
                end + "; the conference file holds " + heldConferences(found.lineCount));
}

[[gnu::cold]] void reportListingFailure(SkipReport& skips, std::int32_t conference,
                                        const HostFiles::Conference& found,
                                        const ListingScan& scan) {
  const std::int64_t pathLine = HostFiles::fileLine(conference, kListingBlockLine);
  if (found.listingLineMissing) {
    skips.skipped(conference, "conference file", found.conferenceFile,
                  "ends at " + lineText(found.lineCount) + ", before " + lineText(pathLine) +
                      " (the listing's path)");
  } else if (scan.empty) {
    skips.skipped(conference, "listing", found.listing, "is empty");
  } else if (scan.utf16) {
    skips.skipped(
        conference, "listing", found.listing,
        std::string(kUtf16Reason) + " (" + lineText(pathLine) + " of the conference file)");
  } else {
    skips.skipped(conference, "listing", found.listing,
                  presenceReason(scan.presence, found.listing) + " (" + lineText(pathLine) +
                      " of the conference file)",
                  scan.presence.present());
  }
}

// What the scan and the writer take of the settings.
NameColours nameColours(const Settings& settings) {
  return {settings.fileColour, settings.nukeColour};
}

BulletinColours bulletinColours(const Settings& settings) {
  return {settings.fileColour, settings.colour1, settings.colour2};
}

// `bytesToday` is the day's total: 32-bit on the DOS host, 64-bit on the modern host.
DayStats todayStats(const RunStamps& stamps, const PassState& day, std::int64_t bytesToday) {
  DayStats today;
  today.date = stamps.runDate;
  today.bytes = std::to_string(bytesToday);
  today.files = numberText(day.filesToday);
  today.nuked = numberText(day.nukedToday);
  return today;
}

// A --date before the latest day of the conference's history rolls it over as any other date
// does: the latest figures become the previous day's. Said on the first pass of the date;
// a later pass finds the date itself stored (a dry run, which writes no history, says it at
// each pass). A stored date that is no real day says nothing.
void warnOfBackwardsDate(const RunSetup& run, const RunFiles& files, std::int32_t conference,
                         const ShortText& conferenceNumber, const History& history) {
  if (!run.dateGiven) return;
  const std::optional<CalendarDate> stored = parseRunDate(history.storedDate.view());
  if (!stored || !isBefore(*run.dateGiven, *stored)) return;
  reportConferenceWarning(
      conference, "--date " + run.stamps.runDate.str() + " is before " + history.storedDate.str() +
                      ", the latest day in " +
                      files.name(own_file_names::historyName(conferenceNumber.view())) +
                      "; its figures become the previous day's");
}

// The line of a path: as the board's file writes it, and what was opened when that differs.
void sayPathLine(std::string_view label, const ResolvedPath& path) {
  if (path.opened == path.written) {
    console::sayLine(7, {label, path.written});
  } else {
    console::sayLine(7, {label, path.written, " (opened as ", path.opened, ")"});
  }
}

// The files a pass read, with the labels of the dry run's lines.
struct ReadFiles {
  struct File {
    const char* label;
    const ResolvedPath* path;
  };
  std::array<File, 3> files;
};

// What a dry run shows of a conference that would get its bulletin.
// `historyFile` and `recordFile` read the statistics files.
void showDryRun(const RunSetup& run, const RunFiles& files, const ReadFiles& read,
                const DayStats& today, const History& history, LineFile& historyFile,
                const RecordUpdate& record, LineFile& recordFile, const ShortText& conferenceNumber,
                const BulletinParts& parts) {
  for (const ReadFiles::File& file : read.files) sayPathLine(file.label, *file.path);
  console::sayLine(7, {"  Uploads of ", run.stamps.runDate, ": ", today.files, " files, ",
                       today.nuked, " nuked, ", today.bytes, " bytes"});
  // A statistics file that already holds what a run would write is left alone. The files
  // that read them are bound to their names as they lie in the directory.
  const std::string_view historyName = history.held ? std::string_view() : historyFile.path();
  const std::string_view recordName =
      record.rewrite && !record.held ? std::string_view(recordFile.path()) : std::string_view();
  const std::string bulletinName =
      files.name(own_file_names::bulletinName(conferenceNumber.view()));
  console::sayLine(7, {"  A run writes:    ", historyName, historyName.empty() ? "" : ", ",
                       recordName, recordName.empty() ? "" : ", ", bulletinName});
  if (run.writeCheck) {
    if (!historyName.empty()) run.writeCheck->check(historyFile);
    if (!recordName.empty()) run.writeCheck->check(recordFile);
    run.writeCheck->check(bulletinName);
  }
  console::sayLine(7, {"  Bulletin from:   ", parts.top, ", ", parts.bottom});
}

// Steps 3 and 4 of a pass, or what a dry run shows in their place, from the conference's
// name and the day's figures that the lookup and the scan found.
bool finishPass(const RunSetup& run, RunFiles& files, BulletinTemplates& templates,
                std::int32_t conference, const ShortText& name, const PassState& day,
                std::int64_t bytesToday, const ReadFiles& read) {
  const DayStats today = todayStats(run.stamps, day, bytesToday);
  const ShortText conferenceNumber = numberText(conference);

  if (run.dryRun) {
    // Reads what the writing steps would read, and stops.
    LineFile historyFile(&files.blocks());
    const History history = rolledHistory(files, historyFile, conferenceNumber, today);
    warnOfBackwardsDate(run, files, conference, conferenceNumber, history);
    LineFile recordFile(&files.blocks());
    const RecordUpdate record =
        planRecordUpdate(files, recordFile, conferenceNumber, bytesToday, today);
    showDryRun(run, files, read, today, history, historyFile, record, recordFile, conferenceNumber,
               bulletinParts(templates));
    return true;
  }

  // 3. Update the history, then the record. The record is read first, so that a statistics
  // file that cannot be read ends the run before the conference writes anything.
  console::sayLine(8, "Creating bulletin for ", 7, name);
  BulletinFigures figures;
  figures.conferenceNumber = conferenceNumber;
  figures.conferenceName = name;
  figures.runDate = run.stamps.runDate;
  figures.runTime = run.stamps.runTime;
  figures.today = today;
  LineFile recordFile(
      &files.blocks());  // read, then written: what the reading found is what the writing replaces
  const RecordUpdate record =
      planRecordUpdate(files, recordFile, conferenceNumber, bytesToday, today);
  figures.history = updateHistory(files, conferenceNumber, today);
  warnOfBackwardsDate(run, files, conference, conferenceNumber, figures.history);
  figures.record = applyRecordUpdate(recordFile, record);

  // 4. Write the bulletin.
  writeBulletin(files, figures, day.packed, bulletinColours(run.settings), templates);
  return true;
}

// "conferences 0 to 3", "conference 0", "no conference": those of a conference list of
// `count` [[conference]] tables.
std::string listedConferences(std::int64_t count) {
  if (count == 0) return "no conference";
  if (count == 1) return "conference 0";
  return "conferences 0 to " + std::to_string(count - 1);
}

// The pass of a board on the modern host: the conference list for the lookup, the public
// upload area's file base for the scan; the steps after them are the DOS host's.
bool runModernPass(const RunSetup& run, RunFiles& files, ModernBoard& board,
                   BulletinTemplates& templates, SkipReport& skips, std::int32_t conference) {
  // 1. Look the conference up in icboard.toml and its conference list.
  const ModernConference& found = board.lookUp(conference, run.settings.hostMainPath);
  using Outcome = ModernConference::Outcome;
  const std::string why =
      found.problem.empty() ? presenceReason(found.presence, found.file) : found.problem;
  switch (found.outcome) {
    case Outcome::kUnsupported:
      skips.skipped(conference, "board configuration", found.file, why);
      return false;
    case Outcome::kNoMainFile:
      // A file that is there but no TOML shows no console line, as a PCBOARD.DAT too short
      // to name a conference file does.
      if (found.problem.empty()) {
        console::sayLine(7, "Error (Cant find " + run.settings.hostMainPath.str() + ")");
      }
      skips.skipped(conference, "board configuration", found.file, why);
      return false;
    case Outcome::kNoConferenceList:
      skips.skipped(conference, "conference list", found.file, why);
      return false;
    case Outcome::kNotExisting:
      console::sayLine(7, "Error! (Conference dont exist)");
      skips.skipped(conference, "conference list", found.file,
                    "holds " + listedConferences(found.conferenceCount));
      return false;
    case Outcome::kNoUploadArea:
    case Outcome::kFound:
      break;
  }
  console::sayLine(8, "Reading ", 7, found.name);
  if (found.outcome == Outcome::kNoUploadArea) {
    skips.skipped(conference, "conference list", found.file,
                  "names no upload area for it (pub_upload_location and "
                  "pub_upload_metadata are empty)");
    return false;
  }

  // 2. Scan its public upload area's file base into the day's figures.
  const FileBaseScan scan =
      board.fileBases().scan(found.fileBase.opened, run.isoRunDay, nameColours(run.settings));
  if (!scan.scanned) {
    skips.skipped(
        conference, "file base", found.fileBase,
        scan.problem.empty() ? presenceReason(scan.presence, found.fileBase) : scan.problem);
    return false;
  }
  const ReadFiles read{{{{"  icboard.toml:    ", &found.mainFile},
                         {"  Conference list: ", &found.conferenceList},
                         {"  File base:       ", &found.fileBase}}}};
  return finishPass(run, files, templates, conference, found.name, scan.day, scan.bytesToday, read);
}

}  // namespace

bool runConferencePass(const RunSetup& run, RunFiles& files, HostFiles& host,
                       BulletinTemplates& templates, SkipReport& skips, std::int32_t conference) {
  if (conference < 0 || conference > kHighestConference) {
    console::sayLine(7, "Error! (Conference number " + numberText(conference) + " out of range)");
    skips.skipped(conference, "the number is out of range 0 to 32767");
    return false;
  }
  if (run.modernHost) {
    return runModernPass(run, files, host.modernBoard(), templates, skips, conference);
  }

  // 1. Look the conference up in the host's files.
  const HostFiles::Conference& found = host.lookUp(conference, run.settings.hostMainPath);
  if (found.outcome != HostFiles::Outcome::kFound) {
    reportLookupFailure(skips, conference, found);
    return false;
  }
  console::sayLine(8, "Reading ", 7, found.name);
  // Its empty listing path names no file: the pass ends there, and standard error says how
  // far the conference file goes.
  if (beyondTheEnd(conference, found)) {
    reportBeyondTheEnd(skips, conference, found);
    return false;
  }

  // 2. Scan its listing into the day's figures.
  const ListingScan scan = host.scanListing(found.listing.opened, run.stamps.runDate,
                                            run.settings.headerHeight, nameColours(run.settings));
  if (!scan.scanned()) {
    reportListingFailure(skips, conference, found, scan);
    return false;
  }
  const ReadFiles read{{{{"  PCBOARD.DAT:     ", &found.mainFile},
                         {"  Conference file: ", &found.conferenceFile},
                         {"  Listing:         ", &found.listing}}}};
  return finishPass(run, files, templates, conference, found.name, scan.day, scan.day.bytesToday,
                    read);
}
