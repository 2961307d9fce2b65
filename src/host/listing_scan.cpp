#include "host/listing_scan.hpp"

#include <cstdint>

#include "bulletin/bulletin_writer.hpp"
#include "core/line_file.hpp"
#include "core/numbers.hpp"

namespace {

constexpr std::size_t kDateColumn = 24;
constexpr std::size_t kLineLimit = 79;
constexpr std::int16_t kHiddenPerNukedName = 8;

// The characters from `start` up to the next space or the end of the line.
std::string_view fieldAt(std::string_view line, std::size_t start) {
  if (start >= line.size()) return {};
  const std::size_t space = line.find(' ', start);
  return line.substr(start, space == std::string_view::npos ? line.size() - start : space - start);
}

// 16-bit counts wrap like the host's own counters.
std::int16_t incremented(std::int16_t count) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(count) + 1u);
}

}  // namespace

void packName(std::string_view name, bool nuked, const Settings& settings, PackedLines& packed) {
  // The separating space and the new name's colour codes do not count towards the limit.
  if (packed.lines[packed.current].size() + name.size() > kLineLimit) {
    if (packed.current == PackedLines::kMaxLines) return;
    ++packed.current;
    packed.lines[packed.current] = "";
    packed.hidden[packed.current] = 0;
  }
  ShortText& line = packed.lines[packed.current];
  if (!line.empty()) line += ' ';
  if (nuked) {
    line += settings.nukeColour;
    line += name;
    line += settings.fileColour;
    packed.hidden[packed.current] =
        static_cast<std::int16_t>(packed.hidden[packed.current] + kHiddenPerNukedName);
  } else {
    line += name;
  }
}

void examineEntry(std::string_view line, std::string_view runDate, const Settings& settings,
                  PassState& pass) {
  if (fieldAt(line, kDateColumn - 1) != runDate) return;
  pass.filesToday = incremented(pass.filesToday);
  const std::string_view name = fieldAt(line, 0);
  std::size_t sizeStart = name.size();
  while (sizeStart < line.size() && line[sizeStart] == ' ') ++sizeStart;
  const std::string_view size = fieldAt(line, sizeStart);
  const bool nuked = !size.empty() && (size[0] == '*' || size[0] == '>');
  if (nuked) {
    pass.nukedToday = incremented(pass.nukedToday);
  } else {
    // The total wraps on overflow, as a 32-bit sum does.
    pass.bytesToday = static_cast<std::int32_t>(static_cast<std::uint32_t>(pass.bytesToday) +
                                                static_cast<std::uint32_t>(parseNumber(size)));
  }
  packName(name, nuked, settings, pass.packed);
}

void scanListing(RunContext& run) {
  LineFile listing;
  listing.bind(run.pass.listingPath);
  if (!listing.probe()) return;
  listing.openRead();
  if (listing.atEnd()) {
    listing.close();
    return;
  }
  for (int line = 0; line < run.settings.headerHeight; ++line) (void)listing.readLine();
  const std::string_view runDate = run.stamps.runDate;
  while (!listing.atEnd()) {
    const ShortText line = listing.readLine();
    if (!line.empty() && line[0] != ' ') examineEntry(line, runDate, run.settings, run.pass);
  }
  listing.close();
  runBulletinStep(run);
}
