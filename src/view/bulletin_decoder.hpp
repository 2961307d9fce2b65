// Decoding of a bulletin as the host shows it: bytes in, display lines of coloured runs out.
// Colour codes "@X<bg><fg>" are consumed, "@WAIT@" becomes a pause line, everything else is
// text in code page 437, turned into UTF-8. Pure: no I/O, no environment, never fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The PC text attribute byte: bits 0-2 the foreground, bit 3 bright foreground, bits 4-6 the
// background, bit 7 blinking.
using Attribute = std::uint8_t;

// Light grey on black: the colour before a bulletin's first colour code.
inline constexpr Attribute kDefaultAttribute = 0x07;

// What a pause line shows: the host stops there until the caller presses Enter; a viewer
// only marks the place.
inline constexpr std::string_view kPausePrompt = "-- press Enter --";

// Text shown in one colour. `text` is UTF-8 and never empty.
struct Run {
  Attribute attribute = kDefaultAttribute;
  std::string text;

  bool operator==(const Run&) const = default;
};

// One line of the screen: either text (possibly no runs at all, an empty line) or the pause
// prompt the host shows for "@WAIT@".
struct DisplayLine {
  bool pause = false;
  std::vector<Run> runs;  // empty for a pause line; adjacent runs differ in attribute

  bool operator==(const DisplayLine&) const = default;
};

// The rules:
// - "@X" and two hexadecimal digits of either case sets the attribute to their value, the
//   first digit the background; "@X00" instead saves the attribute in force and "@XFF" brings
//   the saved one back (light grey on black when none was saved). The colour carries on
//   across line ends. An "@X" not followed by two hexadecimal digits, a small "@x", and every
//   other "@" code are shown as they stand.
// - "@WAIT@" (capitals only) gives a pause line of its own: text before it on the same line
//   ends there, text after it starts the next line, and the line end right behind it belongs
//   to the pause line, so a line holding only "@WAIT@" gives one pause line and nothing more.
// - CR LF ends a line; so does a lone CR (as the host reads its files) and, for files edited
//   elsewhere, a lone LF. A Ctrl-Z ends the bulletin wherever it stands, and a last line
//   without a line end still shows. An empty bulletin gives no lines.
// - A tab moves to the next multiple of 8 columns with spaces; every other byte is one
//   column and shows as its code page 437 character (see platform/cp437.hpp), control bytes as
//   their PC glyphs, so nothing in a bulletin can steer the terminal.
std::vector<DisplayLine> decodeBulletin(std::string_view bytes);
