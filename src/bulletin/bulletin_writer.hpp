// The bulletin step that ends every pass with a listing: shows the conference, updates the
// history and the record, and writes NOVLST.<n> with its top (NOVLST.TOP or the default
// title), the centred name lines and its bottom (NOVLST.BOT or the statistics footer).
#pragma once

#include "bulletin/macros.hpp"
#include "core/line_file.hpp"
#include "run/run_context.hpp"

// Throws FileError when a statistics file, a template or the bulletin fails; the bulletin is
// replaced only when it was written whole.
void runBulletinStep(RunContext& run);

// The name line as written: `fileColour`, then the line centred on 78 columns by its visible
// width (its length less its hidden width), cut at 255.
ShortText centredNameLine(const ShortText& fileColour, const ShortText& line,
                          std::int16_t hidden);

// The seven lines of the default footer, CR LF after each.
void writeDefaultFooter(LineFile& bulletin, const ShortText& colour1, const ShortText& colour2,
                        const MacroValues& values);
