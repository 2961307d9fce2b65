#include "run/conference_pass.hpp"

#include <string>

#include "bulletin/bulletin_writer.hpp"
#include "core/console.hpp"
#include "core/numbers.hpp"
#include "host/listing_scan.hpp"
#include "run/skip_report.hpp"
#include "stats/history.hpp"
#include "stats/record.hpp"

namespace {

constexpr std::int32_t kHighestConference = 32767;
constexpr int kListingBlockLine = 15;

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

DayStats todayStats(const RunStamps& stamps, const PassState& day) {
  DayStats today;
  today.date = stamps.runDate;
  today.bytes = numberText(day.bytesToday);
  today.files = numberText(day.filesToday);
  today.nuked = numberText(day.nukedToday);
  return today;
}

std::string shownPath(const ResolvedPath& path) {
  if (path.opened == path.written) return path.written;
  return path.written + " (opened as " + path.opened + ")";
}

// What a dry run shows of a conference that would get its bulletin.
void showDryRun(const RunSetup& run, const HostFiles::Conference& found, const DayStats& today,
                const RecordUpdate& record, const ShortText& conferenceNumber,
                const std::string& bulletinFrom) {
  console::sayLine(7, "  Conference file: " + shownPath(found.conferenceFile));
  console::sayLine(7, "  Listing:         " + shownPath(found.listing));
  console::sayLine(7, "  Uploads of " + run.stamps.runDate.str() + ": " + today.files.str() +
                          " files, " + today.nuked.str() + " nuked, " + today.bytes.str() +
                          " bytes");
  std::string writes = "YESTERDA." + conferenceNumber.str();
  if (record.rewrite) writes += ", RECORD." + conferenceNumber.str();
  writes += ", NOVLST." + conferenceNumber.str();
  console::sayLine(7, "  A run writes:    " + writes);
  console::sayLine(7, "  Bulletin from:   " + bulletinFrom);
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
  const HostFiles::Conference found = host.lookUp(conference, run.settings.hostMainPath);
  if (found.outcome != HostFiles::Outcome::kFound) {
    reportLookupFailure(conference, found);
    return false;
  }
  console::sayLine(8, "Reading ", 7, found.name);

  // 2. Scan its listing into the day's figures.
  const ListingScan scan = scanListing(found.listing.opened, run.stamps.runDate, run.settings);
  if (!scan.scanned()) {
    reportListingFailure(conference, found, scan);
    return false;
  }
  const PassState& day = scan.day;
  const DayStats today = todayStats(run.stamps, day);
  const ShortText conferenceNumber = numberText(conference);

  if (run.dryRun) {
    // Reads what the writing steps would read, and stops.
    (void)rolledHistory(conferenceNumber, today);
    const RecordUpdate record = planRecordUpdate(conferenceNumber, day.bytesToday, today);
    showDryRun(run, found, today, record, conferenceNumber, bulletinParts(templates));
    return true;
  }

  // 3. Update the history, then the record. The record is read first, so that a statistics
  // file that cannot be read ends the run before the conference writes anything.
  console::sayLine(8, "Creating bulletin for ", 7, found.name);
  BulletinFigures figures;
  figures.conferenceNumber = conferenceNumber;
  figures.conferenceName = found.name;
  figures.today = today;
  const RecordUpdate record = planRecordUpdate(conferenceNumber, day.bytesToday, today);
  figures.history = updateHistory(conferenceNumber, today);
  figures.record = applyRecordUpdate(conferenceNumber, record);

  // 4. Write the bulletin.
  writeBulletin(figures, day.packed, run.settings, run.stamps, templates);
  return true;
}
