// Fuzz target: the upload listing scan and the packing of names, through scanListing on a
// listing file with arbitrary settings (colour codes of any length, any header height, any
// run date). The counters and the packed lines are compared with a model worked out from
// the listing rules on the bytes themselves; on top, the table's limits are checked: at most
// 200 lines, `current` in 1 to 200, every line at most 255 characters, and the hidden widths
// adding up to 8 for every nuked name that was packed (also when long codes cut a line).
// The scan writes nothing.
//
// Input sections (see fuzz_support.hpp): file colour, nuke colour, two control bytes (header
// height, how many extra times the listing repeats), run date (empty: "03-05-96"), listing,
// and optionally a listing scanned first, so that each scan is shown to start afresh.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/console.hpp"
#include "fuzz_support.hpp"
#include "host/listing_scan.hpp"
#include "run/clock.hpp"
#include "run/settings.hpp"

namespace {

constexpr std::size_t kMaxListingSize = 256 * 1024;

// What one pass should leave in the PassState, from the rules of the listing.
struct Model {
  std::int16_t files = 0;
  std::int16_t nuked = 0;
  std::int32_t bytes = 0;
  std::vector<std::string> lines{"", ""};  // lines[0] unused, as in PackedLines
  std::vector<int> hidden{0, 0};
  int nukedPacked = 0;
  bool bulletin = false;
};

std::string_view field(std::string_view line, std::size_t start) {
  if (start >= line.size()) return {};
  return line.substr(start, line.find(' ', start) - start);
}

void appendCut(std::string& line, std::string_view text) {
  line.append(text.substr(0, 255 - std::min<std::size_t>(255, line.size())));
}

void modelEntry(std::string_view line, std::string_view runDate, const Settings& settings,
                Model& model) {
  if (field(line, 23) != runDate) return;
  model.files = static_cast<std::int16_t>(static_cast<std::uint16_t>(model.files) + 1u);
  std::string_view name = field(line, 0);
  const std::size_t sizeStart = std::min(line.find_first_not_of(' ', name.size()), line.size());
  std::string_view size = field(line, sizeStart);
  if (name.size() > 12 && name.find_first_not_of("0123456789", 12) == std::string_view::npos) {
    size = name.substr(12);  // a name of 12 with its size right behind it
    name = name.substr(0, 12);
  }
  const bool nuked = !size.empty() && (size[0] == '*' || size[0] == '>');
  if (nuked) {
    model.nuked = static_cast<std::int16_t>(static_cast<std::uint16_t>(model.nuked) + 1u);
  } else {
    model.bytes = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(model.bytes) +
        static_cast<std::uint32_t>(fuzz::referenceParseInteger(size).value_or(0)));
  }
  if (model.lines.back().size() + name.size() > 79) {
    if (model.lines.size() == 201) return;  // the table is full: the name is left out
    model.lines.emplace_back();
    model.hidden.push_back(0);
  }
  std::string& packed = model.lines.back();
  if (!packed.empty()) appendCut(packed, " ");
  if (nuked) {
    appendCut(packed, settings.nukeColour);
    appendCut(packed, name);
    appendCut(packed, settings.fileColour);
    model.hidden.back() += 8;
    ++model.nukedPacked;
  } else {
    appendCut(packed, name);
  }
}

// Whether the listing reads as UTF-16: its mark, or a NUL in the first block's first line or in
// the two bytes behind its line end (a 128 KiB block, as the line file reads).
bool savedAsUtf16(std::string_view listing) {
  if (listing.starts_with("\xFF\xFE") || listing.starts_with("\xFE\xFF")) return true;
  const std::string_view block = listing.substr(0, 128 * 1024);
  std::size_t stop = block.find_first_of(std::string_view("\r\n\x1a", 3));
  if (stop == std::string_view::npos) {
    stop = block.size();
  } else if (block[stop] != '\x1a') {
    stop = std::min(stop + 2, block.size());
  }
  return block.substr(0, stop).find('\0') != std::string_view::npos;
}

Model modelScan(std::string_view listing, std::string_view runDate, const Settings& settings) {
  Model model;
  // A UTF-8 mark at the start is skipped; a listing in UTF-16 is refused unread.
  if (listing.starts_with("\xEF\xBB\xBF")) {
    listing.remove_prefix(3);
  } else if (savedAsUtf16(listing)) {
    return model;
  }
  fuzz::ReferenceReader reader(listing);
  if (reader.atEnd()) return model;
  model.bulletin = true;
  for (int n = 0; n < settings.headerHeight; ++n) (void)reader.readLine();
  while (!reader.atEnd()) {
    const std::string line = reader.readLine();
    if (!line.empty() && line[0] != ' ') modelEntry(line, runDate, settings, model);
  }
  return model;
}

// Settings and stamps come from readLine or the clock, so they never hold a CR or a Ctrl-Z.
std::string lineText(std::string_view section) {
  std::string colour;
  for (const char c : section) {
    if (c != '\r' && c != '\x1a') colour += c;
  }
  return colour;
}

struct RunContext {
  Settings settings;
  RunStamps stamps;
};

ListingScan scan(const RunContext& run, std::string_view listing) {
  fuzz::writeBytes("DIR", listing);
  std::string console;
  console::captureInto(&console);
  const NameColours colours{run.settings.fileColour, run.settings.nukeColour};
  ListingScan scanned = scanListing("DIR", run.stamps.runDate, run.settings.headerHeight, colours);
  console::captureInto(nullptr);
  return scanned;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> sections =
      fuzz::splitSections(std::string_view(reinterpret_cast<const char*>(data), size));
  if (sections.size() < 5) return 0;
  const std::string_view control = sections[2];
  const std::size_t repeats = control.size() > 1 ? static_cast<unsigned char>(control[1]) : 0;
  if (sections[4].size() * (repeats + 1) > kMaxListingSize) return 0;
  std::string listing;
  for (std::size_t n = 0; n <= repeats; ++n) listing += sections[4];

  auto run = std::make_unique<RunContext>();
  run->settings.fileColour = lineText(sections[0]);
  run->settings.nukeColour = lineText(sections[1]);
  run->settings.headerHeight = control.empty() ? 0 : static_cast<unsigned char>(control[0]);
  run->stamps.runDate = sections[3].empty() ? std::string("03-05-96") : lineText(sections[3]);
  run->stamps.runTime = "21:30:05";

  fuzz::WorkDir& dir = fuzz::WorkDir::instance();
  dir.enter();
  if (sections.size() > 5) {
    scan(*run, sections[5]);
    dir.clear();
  }
  const ListingScan scanned = scan(*run, listing);

  const Model model = modelScan(listing, run->stamps.runDate, run->settings);
  const PassState& pass = scanned.day;
  const PackedLines& packed = pass.packed;
  if (fuzz::showing()) {
    std::fprintf(stderr, "files %d nuked %d bytes %d lines %d\n", pass.filesToday, pass.nukedToday,
                 pass.bytesToday, packed.current);
  }
  FUZZ_CHECK(packed.current >= 1 && packed.current <= PackedLines::kMaxLines, "current");
  int hiddenSum = 0;
  for (int n = 1; n <= packed.current; ++n) {
    FUZZ_CHECK(packed.lines[n].size() <= 255, "line longer than 255");
    hiddenSum += packed.hidden[n];
  }
  FUZZ_CHECK(hiddenSum == 8 * model.nukedPacked, "hidden widths against the nuked names packed");
  FUZZ_CHECK(pass.filesToday == model.files, "filesToday");
  FUZZ_CHECK(pass.nukedToday == model.nuked, "nukedToday");
  FUZZ_CHECK(pass.bytesToday == model.bytes, "bytesToday");
  FUZZ_CHECK(packed.current + 1u == model.lines.size(), "number of packed lines");
  for (int n = 1; n <= packed.current; ++n) {
    FUZZ_CHECK(packed.lines[n] == model.lines[n], "packed line " + std::to_string(n));
    FUZZ_CHECK(packed.hidden[n] == model.hidden[n], "hidden width " + std::to_string(n));
  }

  // The scan only reads; it scans every listing that is not empty.
  FUZZ_CHECK(scanned.scanned() == model.bulletin, "listing scanned");
  FUZZ_CHECK(dir.names() == std::vector<std::string>{"DIR"}, "files in the working directory");
  dir.clear();
  dir.leave();
  return 0;
}
