// The statistics files' reading and writing. Before a file is read: figures that exist are
// never replaced unread, so an existing file that cannot be read ends the run instead of
// counting as none. When it is written: its lines are gathered as a run writes them (each
// ended by CR LF), and the file is rewritten only when those bytes differ from the bytes it
// holds, so that a rerun on the same day replaces nothing.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "files/line_file.hpp"

// Gives true when the bound file is present and false when nothing readable as statistics is
// there: no file, or no regular file (a device reads as no figures and is written in place).
// Throws FileError "cannot read" with the system's code (13 without permission) when a file
// exists that cannot be opened for reading.
bool statisticsPresent(LineFile& file);

// The bytes of one statistics file: at most eight lines of at most 255 characters.
class StatsLines {
 public:
  static constexpr std::size_t kCapacity = 8 * (255 + 2);

  // Adds `line` and its CR LF; a line past the capacity is left out (none of the files has
  // more than eight).
  void add(std::string_view line);
  std::string_view bytes() const { return {data_.data(), size_}; }

 private:
  std::array<char, kCapacity> data_;
  std::size_t size_ = 0;
};

// Ends the reading of `file` (bound to the statistics file, open for reading when the file
// was present), and writes `lines` as its new version unless it held exactly them; gives
// true when it did (nothing was written). Throws FileError when closing or writing fails.
bool writeUnlessHeld(LineFile& file, const StatsLines& lines);
