// The upload listing scan: reads the listing of a conference once, line by line, counts the
// entries dated with the run date, adds up their sizes, counts the nuked ones and packs their
// names into the bulletin's name lines. It only reads; what it found is its result.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/line_file.hpp"
#include "host/pass_state.hpp"
#include "text/short_text.hpp"

// The colours that set a nuked name off in the name lines: the nuke colour in front of it,
// the file colour behind it, where the line's plain names go on.
struct NameColours {
  ShortText fileColour;
  ShortText nukeColour;
};

struct ListingScan {
  Presence presence;   // of the listing; nothing was read unless present
  bool empty = false;  // present, but at its end at once (0 bytes, or a Ctrl-Z first)
  bool utf16 = false;  // present, but saved as UTF-16: not read
  PassState day;       // the day's counts and name lines
  bool scanned() const { return presence.present() && !empty && !utf16; }
};

// Scans the listing at `path`, its first `headerHeight` lines skipped as its header; a UTF-8
// byte-order mark at its start is no part of its first line. A missing or empty listing, or
// one saved as UTF-16, gives a result that is not scanned(). Throws FileError when a guarded
// operation fails. The listing's block comes from `blocks` when given.
ListingScan scanListing(std::string_view path, std::string_view runDate, std::uint8_t headerHeight,
                        const NameColours& colours, BlockPool* blocks = nullptr);

// The same through `listing`, a file kept from pass to pass: bound here to `path`, whose room
// it reuses, and closed again when the scan ends.
ListingScan scanListing(LineFile& listing, std::string_view path, std::string_view runDate,
                        std::uint8_t headerHeight, const NameColours& colours);

// Examines one listing line that is not empty and does not begin with a space: when its
// date field (column 24 to the next space) equals `runDate`, the entry is counted and its
// name packed. The name is the first field and the size the next; but a first field of more
// than 12 characters whose characters from the 13th on are all digits is a name of 12 and
// the size right behind it, as the host's fixed columns leave a 9-digit size.
void examineEntry(std::string_view line, std::string_view runDate, const NameColours& colours,
                  PassState& pass);

// Appends a name to the packed lines, opening a new line when the current one would pass 79
// characters. A name that would open line 201 is left out. Nuked names go between the nuke
// colour and the file colour, and add 8 to the line's hidden width.
void packName(std::string_view name, bool nuked, const NameColours& colours, PackedLines& packed);

// packName for a board whose names may be long: a name that passes the limit on an empty line
// goes on that line whole (cut at 255 characters as any line is), leaving no empty line
// before it.
void packWholeName(std::string_view name, bool nuked, const NameColours& colours,
                   PackedLines& packed);
