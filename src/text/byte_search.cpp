/*
 * Searches by comparing blocks of 64 places at once: the block at a place is matched against the
 * first byte and the stop byte, the block `distance` further on against the last byte, and the
 * lowest set bit of the combined mask is the answer. findPair() has the processor's width detected
 * once and findPairWith() picks the variant for it. The vector variants leave the end of the range
 * to findPairBytes(), so a change to what counts as a match belongs in all four searches.
 */
#include "text/byte_search.hpp"

#include <bit>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The target attributes and the __builtin_cpu calls below are extensions of GCC and Clang, hence
// the test for the compiler as well as the processor.
#define NOVLST_X86_VECTORS 1
#include <immintrin.h>
#else
#define NOVLST_X86_VECTORS 0
#endif

namespace {

const char* findPairBytes(const char* at, const char* end, char first, std::size_t distance,
                          char last, char stop) {
  // With 10 bytes and a distance of 3 the limit is place 7: place 6 still pairs with place 9. When
  // the distance reaches the length no pair fits, and subtracting it could point before the range.
  const char* const limit =
      static_cast<std::size_t>(end - at) <= distance ? at : end - distance;  // pairs end here
  for (; at < end; ++at) {
    // The limit is tested before at[distance] is read, which keeps that read inside the range; the
    // stop byte counts up to the end.
    if (*at == stop || (at < limit && *at == first && at[distance] == last)) return at;
  }
  return end;
}

#if NOVLST_X86_VECTORS

// 64 places a step, and one test for them: nearly every step of a search finds nothing.
std::uint64_t bitsOf(__m128i a, __m128i b, __m128i c, __m128i d) {
  // Each compare fills 16 bits, so a match at place 5 of `b` becomes bit 21.
  auto bits = [](__m128i v) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)));
  };
  return bits(a) | bits(b) << 16 | bits(c) << 32 | bits(d) << 48;
}

// Every x86-64 processor has the 16-byte compares.
const char* findPair16(const char* at, const char* end, char first, std::size_t distance, char last,
                       char stop) {
  const __m128i firsts = _mm_set1_epi8(first);
  const __m128i lasts = _mm_set1_epi8(last);
  const __m128i stops = _mm_set1_epi8(stop);
  auto pairs = [&](const char* place) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(place));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(place + distance));
    return _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(head, firsts), _mm_cmpeq_epi8(tail, lasts)),
                        _mm_cmpeq_epi8(head, stops));
  };
  // The furthest byte a step reads is at + distance + 63, so 64 + distance bytes must remain: 71
  // for a distance of 7.
  for (; static_cast<std::size_t>(end - at) >= 64 + distance; at += 64) {
    const __m128i a = pairs(at), b = pairs(at + 16), c = pairs(at + 32), d = pairs(at + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) continue;
    return at + std::countr_zero(bitsOf(a, b, c, d));
  }
  return findPairBytes(at, end, first, distance, last, stop);
}

// Compiled for processors with 32-byte compares, and called only on those.
__attribute__((target("avx2"))) const char* findPair32(const char* at, const char* end, char first,
                                                       std::size_t distance, char last, char stop) {
  const __m256i firsts = _mm256_set1_epi8(first);
  const __m256i lasts = _mm256_set1_epi8(last);
  const __m256i stops = _mm256_set1_epi8(stop);
  // The lambda is a function of its own, so it carries the target too; the 32-byte intrinsics need
  // it.
  auto pairs = [&](const char* place) __attribute__((target("avx2"))) {
    const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(place));
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(place + distance));
    return _mm256_or_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(head, firsts), _mm256_cmpeq_epi8(tail, lasts)),
        _mm256_cmpeq_epi8(head, stops));
  };
  for (; static_cast<std::size_t>(end - at) >= 64 + distance; at += 64) {
    const __m256i a = pairs(at);
    const __m256i b = pairs(at + 32);
    if (_mm256_testz_si256(_mm256_or_si256(a, b), _mm256_or_si256(a, b))) continue;
    // A match at place 31 makes the int result negative; going through unsigned keeps its sign
    // from spreading over bits 32 to 63.
    const std::uint64_t found =
        static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(a))) |
        static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(b))) << 32;
    return at + std::countr_zero(found);
  }
  return findPairBytes(at, end, first, distance, last, stop);
}

// Compiled for processors with 64-byte compares into mask registers, and called only on
// those: one compare of each kind covers a whole step.
__attribute__((target("avx512bw"))) const char* findPair64(const char* at, const char* end,
                                                           char first, std::size_t distance,
                                                           char last, char stop) {
  const __m512i firsts = _mm512_set1_epi8(first);
  const __m512i lasts = _mm512_set1_epi8(last);
  const __m512i stops = _mm512_set1_epi8(stop);
  for (; static_cast<std::size_t>(end - at) >= 64 + distance; at += 64) {
    const __m512i head = _mm512_loadu_si512(at);
    const __m512i tail = _mm512_loadu_si512(at + distance);
    const __mmask64 found =
        (_mm512_cmpeq_epi8_mask(head, firsts) & _mm512_cmpeq_epi8_mask(tail, lasts)) |
        _mm512_cmpeq_epi8_mask(head, stops);
    // An empty mask must not get here: countr_zero would give 64, a place outside the block.
    if (found != 0) return at + std::countr_zero(static_cast<std::uint64_t>(found));
  }
  return findPairBytes(at, end, first, distance, last, stop);
}

int detectWidestCompare() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw")) return 64;
  return __builtin_cpu_supports("avx2") ? 32 : 16;
}

#else

int detectWidestCompare() { return 1; }

#endif

}  // namespace

namespace byte_search_detail {

// Detection runs on the first call only; the initialisation of a local static is thread-safe.
int widestCompare() {
  static const int widest = detectWidestCompare();
  return widest;
}

// A width above the processor's would run instructions it does not have, so callers keep to
// widestCompare(). Widths other than 16, 32 and 64 get the byte-by-byte search.
const char* findPairWith(int width, const char* begin, const char* end, char first,
                         std::size_t distance, char last, char stop) {
#if NOVLST_X86_VECTORS
  if (width == 64) return findPair64(begin, end, first, distance, last, stop);
  if (width == 32) return findPair32(begin, end, first, distance, last, stop);
  if (width == 16) return findPair16(begin, end, first, distance, last, stop);
#else
  (void)width;
#endif
  return findPairBytes(begin, end, first, distance, last, stop);
}

}  // namespace byte_search_detail

const char* findPair(const char* begin, const char* end, char first, std::size_t distance,
                     char last, char stop) {
  static const int width = byte_search_detail::widestCompare();
  return byte_search_detail::findPairWith(width, begin, end, first, distance, last, stop);
}
