// The upload listing scan: reads the listing of the pass's conference once, line by line,
// counts the entries dated with the run date, adds up their sizes, counts the nuked ones and
// packs their names into the bulletin's name lines; then runs the bulletin step.
#pragma once

#include <string_view>

#include "run/pass_state.hpp"
#include "run/run_context.hpp"
#include "run/settings.hpp"

// A missing or empty listing ends the pass with nothing written. Throws FileError when a
// guarded operation fails.
void scanListing(RunContext& run);

// Examines one listing line that is not empty and does not begin with a space: when its
// date field (column 24 to the next space) equals `runDate`, the entry is counted and its
// name packed.
void examineEntry(std::string_view line, std::string_view runDate, const Settings& settings,
                  PassState& pass);

// Appends a name to the packed lines, opening a new line when the current one would pass 79
// characters. A name that would open line 201 is left out. Nuked names go between the nuke
// colour and the file colour, and add 8 to the line's hidden width.
void packName(std::string_view name, bool nuked, const Settings& settings, PackedLines& packed);
