#include "bulletin/bulletin_writer.hpp"

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/own_file_names.hpp"

namespace {

namespace names = own_file_names;

const std::string kDashes(77, '-');
constexpr int kScreenWidth = 78;

// Copies a template into the bulletin, each line expanded. Returns false when the template
// is missing, so that the caller writes the default section instead.
bool copyTemplate(const char* name, BulletinTemplates& templates, LineFile& bulletin,
                  const MacroValues& values) {
  return templates.forEachLine(name, [&](ShortText line) {
    expandLine(line, values);
    bulletin.writeLine(line);
  });
}

// The parts one after the other, cut at 255 characters as adding texts cuts them, built in
// place: a line of a dozen parts is not a dozen copies.
ShortText joined(std::initializer_list<std::string_view> parts) {
  ShortText line;
  for (const std::string_view part : parts) line += part;
  return line;
}

// "<label><bytes> (<files> files<between><date>) (<nuked> files nuked)" in the colours c1 for
// the words and c2 for the figures.
ShortText figuresLine(const ShortText& c1, const ShortText& c2, std::string_view label,
                      const ShortText& bytes, const ShortText& files, std::string_view between,
                      const ShortText& date, const ShortText& nuked) {
  ShortText line = joined({c1, label, c2, bytes, c1, " (", c2, files, " files", c1, between});
  line += joined({c2, date, c1, ") (", c2, nuked, " files nuked", c1, ")"});
  return line;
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

MacroValues macroValues(const BulletinFigures& figures) {
  MacroValues values;
  values.bytes = figures.today.bytes;
  values.files = figures.today.files;
  values.runTime = figures.runTime;
  values.runDate = figures.runDate;
  values.recordBytes = figures.record.bytesText;
  values.recordFiles = figures.record.files;
  values.recordDate = figures.record.date;
  values.conferenceName = figures.conferenceName;
  values.nuked = figures.today.nuked;
  values.recordNuked = figures.record.nuked;
  values.previousDate = figures.history.previous.date;
  values.previousBytes = figures.history.previous.bytes;
  values.previousFiles = figures.history.previous.files;
  values.previousNuked = figures.history.previous.nuked;
  return values;
}

}  // namespace

ShortText centredNameLine(const ShortText& fileColour, const ShortText& line, std::int16_t hidden) {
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
  bulletin.writeLine(joined({c1, "Newarrivals in ", c2, v.conferenceName, c1, " at ", c2, v.runTime,
                             c1, ". (", c2, v.runDate, c1, ")"}));
  // Today's figures name the colour again between the files and the date.
  bulletin.writeLine(figuresLine(c1, c2, "Newarrivals in bytes: ", v.bytes, v.files,
                                 joined({") ", c1, "("}), v.runDate, v.nuked));
  bulletin.writeLine(figuresLine(c1, c2, "Yesterdays uls in bytes: ", v.previousBytes,
                                 v.previousFiles, ") (", v.previousDate, v.previousNuked));
  bulletin.writeLine(figuresLine(c1, c2, "Record in upload bytes: ", v.recordBytes, v.recordFiles,
                                 ") (", v.recordDate, v.recordNuked));
  bulletin.writeLine();
  bulletin.writeLine("@WAIT@");
}

BulletinParts bulletinParts(BulletinTemplates& templates) {
  // Both read first, so that no template is looked for after a name is taken: named as they
  // lie in the directory, as the run reads them.
  const auto ignore = [](const ShortText&) {};
  const bool top = templates.forEachLine(names::kTopTemplate, ignore);
  const bool bottom = templates.forEachLine(names::kBottomTemplate, ignore);
  BulletinParts parts;
  parts.top = top ? std::string_view(templates.foundAs(names::kTopTemplate)) : "default title";
  parts.bottom =
      bottom ? std::string_view(templates.foundAs(names::kBottomTemplate)) : "default footer";
  return parts;
}

void writeBulletin(RunFiles& files, const BulletinFigures& figures, const PackedLines& packed,
                   const BulletinColours& colours, BulletinTemplates& templates) {
  const MacroValues values = macroValues(figures);
  LineFile bulletin(&files.blocks());
  files.bind(bulletin, names::bulletinName(figures.conferenceNumber.view()));
  bulletin.openWrite();
  if (!copyTemplate(names::kTopTemplate, templates, bulletin, values)) {
    writeDefaultTop(bulletin, colours.colour1, colours.colour2, figures.runDate);
  }
  for (int n = 1; n <= packed.current; ++n) {
    bulletin.writeLine(centredNameLine(colours.fileColour, packed.lines[n], packed.hidden[n]));
  }
  if (!copyTemplate(names::kBottomTemplate, templates, bulletin, values)) {
    writeDefaultFooter(bulletin, colours.colour1, colours.colour2, values);
  }
  bulletin.close();
}
