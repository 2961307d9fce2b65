// PassState: what the listing scan of one conference gathers, the counts of the day and its
// names packed into the bulletin's lines. The scan returns a fresh one per pass: a new value
// holds no name and no count.
#pragma once

#include <array>
#include <cstdint>

#include "text/short_text.hpp"

// The bulletin's name lines. Lines are numbered from 1, as `current` is: lines[0] and
// hidden[0] are never used.
struct PackedLines {
  static constexpr int kMaxLines = 200;
  std::array<ShortText, kMaxLines + 1> lines;
  // Characters of each line that take no room on the caller's screen: 8 per nuked name, for
  // the nuke colour and the file colour around it.
  std::array<std::int16_t, kMaxLines + 1> hidden{};
  std::uint8_t current = 1;  // the line being filled, 1 to 200
};

struct PassState {
  std::int16_t filesToday = 0;
  std::int16_t nukedToday = 0;
  std::int32_t bytesToday = 0;
  PackedLines packed;
};
