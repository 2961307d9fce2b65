#include "bulletin/bulletin_writer.hpp"

#include <string>

#include "core/console.hpp"
#include "core/numbers.hpp"
#include "stats/history.hpp"
#include "stats/record.hpp"

namespace {

const std::string kDashes(77, '-');
constexpr int kScreenWidth = 78;

// Copies a template into the bulletin, each line expanded. Returns false when the template
// is missing, so that the caller writes the default section instead.
bool copyTemplate(const char* name, LineFile& bulletin, const MacroValues& values) {
  LineFile source;
  source.bind(name);
  if (!source.probe()) return false;
  source.openRead();
  while (!source.atEnd()) {
    ShortText line = source.readLine();
    expandLine(line, values);
    bulletin.writeLine(line);
  }
  source.close();
  return true;
}

void writeDefaultTop(LineFile& bulletin, const ShortText& colour1, const ShortText& colour2,
                     const ShortText& runDate) {
  ShortText title = colour2;
  title.appendRepeated(' ', 19);
  title += "Newarrivals - files uploaded on ";
  title += runDate;
  bulletin.writeLine(title);
  bulletin.writeLine(colour1 + kDashes);
}

MacroValues macroValues(const RunContext& run, const DayStats& today, const History& history,
                        const Record& record) {
  MacroValues values;
  values.bytes = today.bytes;
  values.files = today.files;
  values.runTime = run.stamps.runTime;
  values.runDate = run.stamps.runDate;
  values.recordBytes = record.bytesText;
  values.recordFiles = record.files;
  values.recordDate = record.date;
  values.conferenceName = run.pass.conferenceName;
  values.nuked = today.nuked;
  values.recordNuked = record.nuked;
  values.previousDate = history.previous.date;
  values.previousBytes = history.previous.bytes;
  values.previousFiles = history.previous.files;
  values.previousNuked = history.previous.nuked;
  return values;
}

}  // namespace

ShortText centredNameLine(const ShortText& fileColour, const ShortText& line,
                          std::int16_t hidden) {
  const auto visibleWidth =
      static_cast<std::int16_t>(static_cast<int>(line.size()) - static_cast<int>(hidden));
  const int pad = (kScreenWidth - visibleWidth) / 2;  // truncated toward zero
  ShortText written = fileColour;
  if (pad > 0) written.appendRepeated(' ', static_cast<std::size_t>(pad));
  written += line;
  return written;
}

void writeDefaultFooter(LineFile& bulletin, const ShortText& c1, const ShortText& c2,
                        const MacroValues& v) {
  // The first line is not one text, so a long colour code does not shorten the rule.
  bulletin.writeText(c1);
  bulletin.writeLine(kDashes);
  bulletin.writeLine(c1 + "Newarrivals in " + c2 + v.conferenceName + c1 + " at " + c2 +
                     v.runTime + c1 + ". (" + c2 + v.runDate + c1 + ")");
  bulletin.writeLine(c1 + "Newarrivals in bytes: " + c2 + v.bytes + c1 + " (" + c2 + v.files +
                     " files" + c1 + ") " + c1 + "(" + c2 + v.runDate + c1 + ") (" + c2 +
                     v.nuked + " files nuked" + c1 + ")");
  bulletin.writeLine(c1 + "Yesterdays uls in bytes: " + c2 + v.previousBytes + c1 + " (" + c2 +
                     v.previousFiles + " files" + c1 + ") (" + c2 + v.previousDate + c1 +
                     ") (" + c2 + v.previousNuked + " files nuked" + c1 + ")");
  bulletin.writeLine(c1 + "Record in upload bytes: " + c2 + v.recordBytes + c1 + " (" + c2 +
                     v.recordFiles + " files" + c1 + ") (" + c2 + v.recordDate + c1 + ") (" +
                     c2 + v.recordNuked + " files nuked" + c1 + ")");
  bulletin.writeLine();
  bulletin.writeLine("@WAIT@");
}

void runBulletinStep(RunContext& run) {
  const PassState& pass = run.pass;
  const Settings& settings = run.settings;
  console::say(8, "Creating bulletin for ");
  console::sayLine(7, pass.conferenceName);

  DayStats today;
  today.date = run.stamps.runDate;
  today.bytes = numberText(pass.bytesToday);
  today.files = numberText(pass.filesToday);
  today.nuked = numberText(pass.nukedToday);
  const ShortText conferenceNumber = numberText(pass.conference);
  const History history = updateHistory(conferenceNumber, today);
  const Record record = updateRecord(conferenceNumber, pass.bytesToday, today);
  const MacroValues values = macroValues(run, today, history, record);

  LineFile bulletin;
  bulletin.bind("NOVLST." + conferenceNumber.str());
  bulletin.openWrite();
  if (!copyTemplate("NOVLST.TOP", bulletin, values)) {
    writeDefaultTop(bulletin, settings.colour1, settings.colour2, run.stamps.runDate);
  }
  for (int n = 1; n <= pass.packed.current; ++n) {
    bulletin.writeLine(
        centredNameLine(settings.fileColour, pass.packed.lines[n], pass.packed.hidden[n]));
  }
  if (!copyTemplate("NOVLST.BOT", bulletin, values)) {
    writeDefaultFooter(bulletin, settings.colour1, settings.colour2, values);
  }
  bulletin.close();
}
