// Template macros: "%" and a capital letter, replaced by the figures of the current pass.
// The fourteen macros are applied one after another in a fixed order; each step replaces
// every occurrence in the line as it stands at the start of the step, never what it inserts
// itself, so a value may still be expanded by a later step. Results are cut at 255.
#pragma once

#include "text/short_text.hpp"

struct MacroValues {
  ShortText bytes;           // %B today's bytes
  ShortText files;           // %F today's file count
  ShortText runTime;         // %T
  ShortText runDate;         // %D
  ShortText recordBytes;     // %R
  ShortText recordFiles;     // %P
  ShortText recordDate;      // %O
  ShortText conferenceName;  // %C
  ShortText nuked;           // %N today's nuked count
  ShortText recordNuked;     // %S
  ShortText previousDate;    // %Y
  ShortText previousBytes;   // %Z
  ShortText previousFiles;   // %A
  ShortText previousNuked;   // %E
};

// Applies the fourteen macros to `line` in table order.
void expandLine(ShortText& line, const MacroValues& values);

// Replaces every "%<letter>" of `line` by `value`, left to right.
void expandMacro(ShortText& line, char letter, const ShortText& value);
