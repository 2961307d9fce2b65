#include "run/conference_pass.hpp"

#include <string>

#include "bulletin/bulletin_writer.hpp"
#include "commit/own_names.hpp"
#include "files/console.hpp"
#include "host/listing_scan.hpp"
#include "run/skip_report.hpp"
#include "stats/history.hpp"
#include "stats/record.hpp"
#include "text/numbers.hpp"

namespace {

constexpr std::int32_t kHighestConference = 32767;
constexpr int kListingBlockLine = 15;
constexpr int kBlockLines = 33;

std::string lineText(std::int64_t line) { return "line " + std::to_string(line); }

// The console and standard-error lines of a lookup that found no conference to scan.
void reportLookupFailure(std::int32_t conference, const HostFiles::Conference& found) {
  switch (found.outcome) {
    case HostFiles::Outcome::kNoMainFile:
      console::sayLine(7, "Error (Cant find PCBOARD.DAT)");
      reportSkippedConference(conference, "PCBOARD.DAT", found.file,
                              presenceReason(found.presence, found.file));
      return;
    case HostFiles::Outcome::kMainFileTooShort:
      reportSkippedConference(
          conference, "PCBOARD.DAT", found.file,
          "has " + std::to_string(found.lineCount) + " lines; line 31 names the conference file");
      return;
    case HostFiles::Outcome::kNoConferenceFile:
      reportSkippedConference(
          conference, "conference file", found.file,
          presenceReason(found.presence, found.file) + " (line 31 of PCBOARD.DAT)");
      return;
    case HostFiles::Outcome::kNotExisting:
      console::sayLine(7, "Error! (Conference dont exist)");
      reportSkippedConference(conference, "conference file", found.file,
                              "marks it as not existing (" +
                                  lineText(HostFiles::fileLine(conference, 1)) +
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

// A conference whose block begins after the conference file's last line: the board has no
// such conference, whatever the file's last block holds.
bool beyondTheEnd(std::int32_t conference, const HostFiles::Conference& found) {
  return found.listingLineMissing && found.lineCount < HostFiles::fileLine(conference, 1);
}

void reportBeyondTheEnd(std::int32_t conference, const HostFiles::Conference& found) {
  console::sayLine(7, "Error! (Conference dont exist)");
  const std::string end = found.lineCount == 0
                              ? "is empty"
                              : "ends at " + lineText(found.lineCount) + ", before conference " +
                                    std::to_string(conference);
  reportSkippedConference(conference, "conference file", found.conferenceFile,
                          end + "; the conference file holds " + heldConferences(found.lineCount));
}

void reportListingFailure(std::int32_t conference, const HostFiles::Conference& found,
                          const ListingScan& scan) {
  const std::int64_t pathLine = HostFiles::fileLine(conference, kListingBlockLine);
  if (found.listingLineMissing) {
    reportSkippedConference(conference, "conference file", found.conferenceFile,
                            "ends at " + lineText(found.lineCount) + ", before " +
                                lineText(pathLine) + " (the listing's path)");
  } else if (scan.empty) {
    reportSkippedConference(conference, "listing", found.listing, "is empty");
  } else {
    reportSkippedConference(conference, "listing", found.listing,
                            presenceReason(scan.presence, found.listing) + " (" +
                                lineText(pathLine) + " of the conference file)");
  }
}

// What the scan and the writer take of the settings.
NameColours nameColours(const Settings& settings) {
  return {settings.fileColour, settings.nukeColour};
}

BulletinColours bulletinColours(const Settings& settings) {
  return {settings.fileColour, settings.colour1, settings.colour2};
}

DayStats todayStats(const RunStamps& stamps, const PassState& day) {
  DayStats today;
  today.date = stamps.runDate;
  today.bytes = numberText(day.bytesToday);
  today.files = numberText(day.filesToday);
  today.nuked = numberText(day.nukedToday);
  return today;
}

// A --date before the latest day of the conference's history rolls it over as any other date
// does: the latest figures become the previous day's. Said on the first pass of the date;
// a later pass finds the date itself stored (a dry run, which writes no history, says it at
// each pass). A stored date that is no real day says nothing.
void warnOfBackwardsDate(const RunSetup& run, std::int32_t conference,
                         const ShortText& conferenceNumber, const History& history) {
  if (!run.dateGiven) return;
  const std::optional<CalendarDate> stored = parseRunDate(history.storedDate.view());
  if (!stored || !isBefore(*run.dateGiven, *stored)) return;
  reportConferenceWarning(conference, "--date " + run.stamps.runDate.str() + " is before " +
                                          history.storedDate.str() + ", the latest day in " +
                                          ownFileName("YESTERDA." + conferenceNumber.str()) +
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

// What a dry run shows of a conference that would get its bulletin.
void showDryRun(const RunSetup& run, const HostFiles::Conference& found, const DayStats& today,
                const History& history, const RecordUpdate& record,
                const ShortText& conferenceNumber, std::string_view bulletinFrom) {
  sayPathLine("  PCBOARD.DAT:     ", found.mainFile);
  sayPathLine("  Conference file: ", found.conferenceFile);
  sayPathLine("  Listing:         ", found.listing);
  console::sayLine(7, {"  Uploads of ", run.stamps.runDate, ": ", today.files, " files, ",
                       today.nuked, " nuked, ", today.bytes, " bytes"});
  // A statistics file that already holds what a run would write is left alone.
  std::string writes;
  if (!history.held) writes = ownFileName("YESTERDA." + conferenceNumber.str()) + ", ";
  if (record.rewrite && !record.held) {
    writes += ownFileName("RECORD." + conferenceNumber.str()) + ", ";
  }
  writes += ownFileName("NOVLST." + conferenceNumber.str());
  console::sayLine(7, {"  A run writes:    ", writes});
  console::sayLine(7, {"  Bulletin from:   ", bulletinFrom});
}

}  // namespace

bool runConferencePass(const RunSetup& run, HostFiles& host, BulletinTemplates& templates,
                       std::int32_t conference) {
  if (conference < 0 || conference > kHighestConference) {
    console::sayLine(7, "Error! (Conference number " + numberText(conference) + " out of range)");
    reportSkippedConference(conference, "the number is out of range 0 to 32767");
    return false;
  }

  // 1. Look the conference up in the host's files.
  const HostFiles::Conference& found = host.lookUp(conference, run.settings.hostMainPath);
  if (found.outcome != HostFiles::Outcome::kFound) {
    reportLookupFailure(conference, found);
    return false;
  }
  if (beyondTheEnd(conference, found)) {
    reportBeyondTheEnd(conference, found);
    return false;
  }
  console::sayLine(8, "Reading ", 7, found.name);

  // 2. Scan its listing into the day's figures.
  const ListingScan scan = scanListing(found.listing.opened, run.stamps.runDate,
                                       run.settings.headerHeight, nameColours(run.settings));
  if (!scan.scanned()) {
    reportListingFailure(conference, found, scan);
    return false;
  }
  const PassState& day = scan.day;
  const DayStats today = todayStats(run.stamps, day);
  const ShortText conferenceNumber = numberText(conference);

  if (run.dryRun) {
    // Reads what the writing steps would read, and stops.
    const History history = rolledHistory(conferenceNumber, today);
    warnOfBackwardsDate(run, conference, conferenceNumber, history);
    const RecordUpdate record = planRecordUpdate(conferenceNumber, day.bytesToday, today);
    showDryRun(run, found, today, history, record, conferenceNumber, bulletinParts(templates));
    return true;
  }

  // 3. Update the history, then the record. The record is read first, so that a statistics
  // file that cannot be read ends the run before the conference writes anything.
  console::sayLine(8, "Creating bulletin for ", 7, found.name);
  BulletinFigures figures;
  figures.conferenceNumber = conferenceNumber;
  figures.conferenceName = found.name;
  figures.runDate = run.stamps.runDate;
  figures.runTime = run.stamps.runTime;
  figures.today = today;
  const RecordUpdate record = planRecordUpdate(conferenceNumber, day.bytesToday, today);
  figures.history = updateHistory(conferenceNumber, today);
  warnOfBackwardsDate(run, conference, conferenceNumber, figures.history);
  figures.record = applyRecordUpdate(conferenceNumber, record);

  // 4. Write the bulletin.
  writeBulletin(figures, day.packed, bulletinColours(run.settings), templates);
  return true;
}
