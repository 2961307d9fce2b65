// The console: progress and error lines in the colours of the 16-colour PC text palette
// (7 light grey, 8 dark grey, 9 light blue are the ones the program uses). On a terminal,
// text is shown at once, also before its line ends, and each call is one write, its colour
// escapes included. Anywhere else (a file, a pipe, a cron mail) the text gathers in blocks
// of 64 KiB, written when a block fills, before anything goes to standard error, before the
// run waits, and at the end: the same bytes in the same order, a label still alone before
// the error that follows it, at a few writes per run. Colours are ANSI foregrounds on a
// terminal and left out everywhere else (not a terminal, NO_COLOR set, TERM=dumb, a Windows
// console that takes no escapes).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace console {

// Writes `text` in `colour` without ending the line.
void say(int colour, std::string_view text);
// Writes `text` in `colour` and ends the line.
void sayLine(int colour, std::string_view text);
// Writes `label` in `labelColour` and `text` in `colour` and ends the line: a label and its
// value that nothing comes between, in one write.
void sayLine(int labelColour, std::string_view label, int colour, std::string_view text);
// Writes `texts` one after the other in `colour` and ends the line, in one write: a line put
// together from pieces needs no string of its own.
void sayLine(int colour, std::initializer_list<std::string_view> texts);
// Ends the line (an empty line when none is open), in the colour in force.
void sayLine();
// Makes `colour` the one in force for what follows, without writing text.
void setColour(int colour);

// Writes the text gathered so far; called before the run may wait (a rename tried again, a
// lock, the flush of its files), so that what it shows stands while it waits.
void flush();
// Writes `text` whole to standard error, after the text gathered for standard output: in a
// file or mail that gets both, each stays where it was said.
[[gnu::cold]] void sayError(std::string_view text);

// True while a label has been written and its line not yet ended.
bool lineOpen();
// How many writes the console has made to standard output (or texts handed to the capture)
// so far.
std::size_t writesMade();
// Ends an open line, brings back the terminal's default foreground and writes what has
// gathered; called before the program exits, after a fatal error too.
void finish();

// Whether colour escapes are written, decided from the environment and standard output; when
// they are, the console has been made to act on them.
bool colourWanted(platform::FileHandle console);

// Test seam: sends everything to `capture` instead of standard output (nullptr: back to it).
// Captured text is plain, without colour escapes.
void captureInto(std::string* capture);

}  // namespace console
