// The upload listing scan: reads the listing of a conference once, line by line, counts the
// entries dated with the run date, adds up their sizes, counts the nuked ones and packs their
// names into the bulletin's name lines. It only reads; what it found is its result.
#pragma once

#include <string_view>

#include "core/line_file.hpp"
#include "run/pass_state.hpp"
#include "run/settings.hpp"

struct ListingScan {
  Presence presence;   // of the listing; nothing was read unless present
  bool empty = false;  // present, but at its end at once (0 bytes, or a Ctrl-Z first)
  // The day's counts and name lines (conference, name and listing path are not set).
  PassState day;
  bool scanned() const { return presence.present() && !empty; }
};

// Scans the listing at `path`. A missing or empty listing gives a result that is not
// scanned(). Throws FileError when a guarded operation fails.
ListingScan scanListing(std::string_view path, std::string_view runDate, const Settings& settings);

// Examines one listing line that is not empty and does not begin with a space: when its
// date field (column 24 to the next space) equals `runDate`, the entry is counted and its
// name packed. The name is the first field and the size the next; but a first field of more
// than 12 characters whose characters from the 13th on are all digits is a name of 12 and
// the size right behind it, as the host's fixed columns leave a 9-digit size.
void examineEntry(std::string_view line, std::string_view runDate, const Settings& settings,
                  PassState& pass);

// Appends a name to the packed lines, opening a new line when the current one would pass 79
// characters. A name that would open line 201 is left out. Nuked names go between the nuke
// colour and the file colour, and add 8 to the line's hidden width.
void packName(std::string_view name, bool nuked, const Settings& settings, PackedLines& packed);
