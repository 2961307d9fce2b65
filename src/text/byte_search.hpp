// findPair: where a byte and another one a fixed distance behind it stand in a block, or
// where a stop byte stands, found with the widest compares the processor offers (64, 32 or
// 16 bytes at once, chosen when the program starts, byte by byte where there are none). For
// finding a date in upload listings of hundreds of megabytes without looking at each line,
// in the same pass that looks for the Ctrl-Z that ends a text file.
#pragma once

#include <cstddef>

// The first place p that is either in [begin, end - distance) with p[0] == first and
// p[distance] == last, or in [begin, end) with p[0] == stop; `end` when there is none.
// Reads no byte outside [begin, end).
const char* findPair(const char* begin, const char* end, char first, std::size_t distance,
                     char last, char stop);

namespace byte_search_detail {

// How many places one compare covers: 64, 32, 16, or 1 (byte by byte).
int widestCompare();

// findPair with compares of `width` places, which must not exceed widestCompare(): lets the
// tests hold every width to the byte-by-byte search on the processor they run on.
const char* findPairWith(int width, const char* begin, const char* end, char first,
                         std::size_t distance, char last, char stop);

}  // namespace byte_search_detail
