// The bulletin writer: NOVLST.<n> with its top (NOVLST.TOP or the default title), the
// centred name lines and its bottom (NOVLST.BOT or the statistics footer), from the figures
// of the pass, its history and its record.
#pragma once

#include <string>
#include <string_view>

#include "bulletin/bulletin_templates.hpp"
#include "bulletin/macros.hpp"
#include "files/line_file.hpp"
#include "host/pass_state.hpp"
#include "stats/day_stats.hpp"
#include "stats/history.hpp"
#include "stats/record.hpp"

// The colour codes a bulletin is written in.
struct BulletinColours {
  ShortText fileColour;  // in front of each name line
  ShortText colour1;     // border, labels
  ShortText colour2;     // values, the title
};

// What one bulletin shows.
struct BulletinFigures {
  ShortText conferenceNumber;  // numberText(conference): the bulletin's extension
  ShortText conferenceName;
  ShortText runDate;  // month-day-year, "03-05-96"
  ShortText runTime;  // "21:30:05"
  DayStats today;
  History history;  // after its update
  Record record;    // after its update
};

// Writes NOVLST.<conferenceNumber> among the run's `files`, with its `templates`.
// Throws FileError when a template or the bulletin fails; the bulletin is replaced only when
// it was written whole.
void writeBulletin(RunFiles& files, const BulletinFigures& figures, const PackedLines& packed,
                   const BulletinColours& colours, BulletinTemplates& templates);

// Reads the templates a bulletin is made of, as writeBulletin does, and writes nothing: what
// a dry run checks. Returns what the bulletin's top and bottom are: "NOVLST.TOP" (as the
// template was found) or "default title", and "NOVLST.BOT" or "default footer"; the texts
// stay valid until `templates` looks for another template. Throws FileError as writeBulletin
// does.
struct BulletinParts {
  std::string_view top;
  std::string_view bottom;
};
BulletinParts bulletinParts(BulletinTemplates& templates);

// The name line as written: `fileColour`, then the line centred on 78 columns by its visible
// width (its length less its hidden width), cut at 255.
ShortText centredNameLine(const ShortText& fileColour, const ShortText& line, std::int16_t hidden);

// The seven lines of the default footer, CR LF after each.
void writeDefaultFooter(LineFile& bulletin, const ShortText& colour1, const ShortText& colour2,
                        const MacroValues& values);
