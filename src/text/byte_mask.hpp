// byteMask16: which of 16 bytes equal a given byte, as a bit mask (bit i for byte i), for
// scanning upload listings a block at a time rather than calling memchr once per short
// line. kByteMaskWidth is 0 where the processor has no 16-byte compare; callers then scan
// byte by byte.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

inline constexpr int kByteMaskWidth = 16;

inline unsigned byteMask16(const char* bytes, char byte) {
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(byte))));
}
#else
inline constexpr int kByteMaskWidth = 0;

inline unsigned byteMask16(const char*, char) { return 0; }
#endif
