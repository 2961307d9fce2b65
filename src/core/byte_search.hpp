// findPair: where a byte and another one a fixed distance behind it stand in a block, found
// with the widest compares the processor offers (32 or 16 bytes at once, chosen when the
// program starts, byte by byte where there are none). For finding a date in upload listings
// of hundreds of megabytes without looking at each line.
#pragma once

#include <cstddef>

// The first place p in [begin, end - distance) where p[0] == first and p[distance] ==
// last, or `end` when there is none. Reads no byte outside [begin, end).
const char* findPair(const char* begin, const char* end, char first, std::size_t distance,
                     char last);

namespace byte_search_detail {

// How many places one compare covers: 32, 16, or 1 (byte by byte).
int widestCompare();

// findPair with compares of `width` places, which must not exceed widestCompare(): lets the
// tests hold every width to the byte-by-byte search on the processor they run on.
const char* findPairWith(int width, const char* begin, const char* end, char first,
                         std::size_t distance, char last);

}  // namespace byte_search_detail
