#include "host/listing_scan.hpp"

#include <cstdint>

#include "files/line_file.hpp"
#include "text/numbers.hpp"

namespace {

constexpr std::size_t kDateColumn = 24;
constexpr std::size_t kNameColumns = 12;  // the host's columns for a DOS file name
constexpr std::size_t kLineLimit = 79;
constexpr std::int16_t kHiddenPerNukedName = 8;

// The characters from `start` up to the next space or the end of the line.
std::string_view fieldAt(std::string_view line, std::size_t start) {
  if (start >= line.size()) return {};
  const std::size_t space = line.find(' ', start);
  return line.substr(start, space == std::string_view::npos ? line.size() - start : space - start);
}

bool allDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// 16-bit counts wrap like the host's own counters.
std::int16_t incremented(std::int16_t count) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(count) + 1u);
}

// Puts the name at the end of the current line.
void appendName(std::string_view name, bool nuked, const NameColours& colours,
                PackedLines& packed) {
  ShortText& line = packed.lines[packed.current];
  if (!line.empty()) line += ' ';
  if (nuked) {
    line += colours.nukeColour;
    line += name;
    line += colours.fileColour;
    packed.hidden[packed.current] =
        static_cast<std::int16_t>(packed.hidden[packed.current] + kHiddenPerNukedName);
  } else {
    line += name;
  }
}

}  // namespace

void packName(std::string_view name, bool nuked, const NameColours& colours, PackedLines& packed) {
  // The separating space and the new name's colour codes do not count towards the limit.
  if (packed.lines[packed.current].size() + name.size() > kLineLimit) {
    if (packed.current == PackedLines::kMaxLines) return;
    ++packed.current;
    packed.open(packed.current);
  }
  appendName(name, nuked, colours, packed);
}

void packWholeName(std::string_view name, bool nuked, const NameColours& colours,
                   PackedLines& packed) {
  if (packed.lines[packed.current].empty()) {
    appendName(name, nuked, colours, packed);
  } else {
    packName(name, nuked, colours, packed);
  }
}

namespace {

// Whether the date field (column 24 to the next space) equals `runDate`, compared in
// place: most lines of a listing are of other days and fail at the first bytes.
bool datedOn(std::string_view line, std::string_view runDate) {
  const std::size_t start = kDateColumn - 1;
  if (runDate.empty()) return line.size() <= start || line[start] == ' ';
  const std::size_t end = start + runDate.size();
  if (line.size() < end) return false;
  for (std::size_t i = 0; i < runDate.size(); ++i) {
    // A space ends the field, so it can never match even a date that holds one.
    if (line[start + i] != runDate[i] || runDate[i] == ' ') return false;
  }
  return line.size() == end || line[end] == ' ';
}

// Whether the lines dated `runDate` can be searched for by their date: a date that can
// match at all (no space, which would end the field) and holds no line end or Ctrl-Z.
bool fastSearchable(std::string_view runDate) {
  if (runDate.empty() || kDateColumn - 1 + runDate.size() > ShortText::kMaxLength) return false;
  return runDate.find_first_of(" \r\n\x1a") == std::string_view::npos;
}

}  // namespace

void examineEntry(std::string_view line, std::string_view runDate, const NameColours& colours,
                  PassState& pass) {
  if (!datedOn(line, runDate)) return;
  pass.filesToday = incremented(pass.filesToday);
  std::string_view name = fieldAt(line, 0);
  std::string_view size;
  if (name.size() > kNameColumns && allDigits(name.substr(kNameColumns))) {
    // The host right-aligns the size in the columns after the name's twelve, so a size of
    // nine digits behind a name of twelve characters leaves no space between them.
    size = name.substr(kNameColumns);
    name = name.substr(0, kNameColumns);
  } else {
    std::size_t sizeStart = name.size();
    while (sizeStart < line.size() && line[sizeStart] == ' ') ++sizeStart;
    size = fieldAt(line, sizeStart);
  }
  const bool nuked = !size.empty() && (size[0] == '*' || size[0] == '>');
  if (nuked) {
    pass.nukedToday = incremented(pass.nukedToday);
  } else {
    // The total wraps on overflow, as a 32-bit sum does.
    pass.bytesToday = static_cast<std::int32_t>(static_cast<std::uint32_t>(pass.bytesToday) +
                                                static_cast<std::uint32_t>(parseNumber(size)));
  }
  packName(name, nuked, colours, pass.packed);
}

namespace {

// Scans the listing `listing` is bound to; it may be left open.
ListingScan scanBound(LineFile& listing, std::string_view runDate, std::uint8_t headerHeight,
                      const NameColours& colours) {
  ListingScan scan;
  scan.presence = listing.check();
  if (!scan.presence.present()) return scan;
  listing.openRead();
  if (!listing.beginText()) {
    scan.utf16 = true;
    return scan;
  }
  if (listing.atEnd()) {
    scan.empty = true;
    return scan;
  }
  for (int line = 0; line < headerHeight; ++line) (void)listing.readLineView();
  PassState& day = scan.day;
  auto examine = [&](std::string_view line) {
    if (!line.empty() && line[0] != ' ') examineEntry(line, runDate, colours, day);
  };
  // Nearly every line of a long listing is a description or of another day: only the lines
  // with the run date at the date column are found and examined.
  if (fastSearchable(runDate)) {
    listing.forEachLineWith(runDate, kDateColumn - 1, examine);
  } else {
    listing.forEachLine(examine);
  }
  return scan;
}

}  // namespace

ListingScan scanListing(LineFile& listing, std::string_view path, std::string_view runDate,
                        std::uint8_t headerHeight, const NameColours& colours) {
  listing.bind(path);
  ListingScan scan = scanBound(listing, runDate, headerHeight, colours);
  listing.close();
  return scan;
}

ListingScan scanListing(std::string_view path, std::string_view runDate, std::uint8_t headerHeight,
                        const NameColours& colours, BlockPool* blocks) {
  LineFile listing(blocks);
  return scanListing(listing, path, runDate, headerHeight, colours);
}
