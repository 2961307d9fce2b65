// PassState: what the listing scan of one conference gathers, the counts of the day and its
// names packed into the bulletin's lines. The scan returns a fresh one per pass: a new value
// holds no name and no count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "text/short_text.hpp"

// The bulletin's name lines. Lines are numbered from 1, as `current` is: lines[0] and
// hidden[0] are never used. Only lines 1 to `current` are made: a fresh value makes its
// first line alone, and open() makes each next one as the packing reaches it, so that a
// pass of a few names touches a few of its 200 lines, not the 51 KB of them all.
struct PackedLines {
  static constexpr int kMaxLines = 200;

  // Room for the lines; a line exists once it is made (by the constructor or open()).
  class Lines {
    // A copy of the room copies the lines, and a line needs no destruction.
    static_assert(std::is_trivially_copyable_v<ShortText> &&
                  std::is_trivially_destructible_v<ShortText>);

   public:
    ShortText& operator[](std::size_t n) {
      return *std::launder(reinterpret_cast<ShortText*>(room_ + n * sizeof(ShortText)));
    }
    const ShortText& operator[](std::size_t n) const {
      return *std::launder(reinterpret_cast<const ShortText*>(room_ + n * sizeof(ShortText)));
    }
    void make(std::size_t n) { new (room_ + n * sizeof(ShortText)) ShortText(); }

   private:
    alignas(ShortText) unsigned char room_[sizeof(ShortText) * (kMaxLines + 1)];
  };

  PackedLines() { open(1); }
  // Makes line `n` empty, with no hidden characters.
  void open(int n) {
    lines.make(static_cast<std::size_t>(n));
    hidden[static_cast<std::size_t>(n)] = 0;
  }

  Lines lines;
  // Characters of each line that take no room on the caller's screen: 8 per nuked name, for
  // the nuke colour and the file colour around it.
  std::array<std::int16_t, kMaxLines + 1> hidden;
  std::uint8_t current = 1;  // the line being filled, 1 to 200
};

struct PassState {
  std::int16_t filesToday = 0;
  std::int16_t nukedToday = 0;
  std::int32_t bytesToday = 0;
  PackedLines packed;
};
