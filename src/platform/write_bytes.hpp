// Writing bytes as they stand, the same on every system: the loop of writeSome() that
// writeAll() makes for a file or a pipe, kept here once for both systems' files.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string_view>

#include "platform/platform.hpp"

namespace platform {

// Writes all of `text` to `file`, retrying short writes: 0, or the system's code (ENOSPC when
// the system takes none of the bytes and names no error, as a full disk may).
inline int writeBytes(FileHandle file, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    std::size_t count = 0;
    if (const int error = writeSome(file, data, left, count)) return error;
    if (count == 0) return ENOSPC;  // a file that takes none of it: a full disk
    data += count;
    left -= count;
  }
  return 0;
}

}  // namespace platform
