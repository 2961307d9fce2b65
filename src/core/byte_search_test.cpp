/*
 * Holds the wide compares of the pair search to its byte-by-byte form on random text, then checks
 * by hand the ranges too short to hold a pair.
 */
#include "core/byte_search.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Every compare width this processor offers gives exactly the byte-by-byte answer, at every
// start and end of a buffer, with places that hold only the first or only the last byte.
TEST(FindPairTest, EveryWidthAgreesWithTheByteByByteSearch) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(1);
  std::uniform_int_distribution<int> pick(0, 5);
  std::string bytes(700, 'x');
  // The index runs from 0 to 5, so the closing NUL of the literal is never picked.
  for (char& c : bytes) c = "1-6x 2"[pick(random)];
  const int widest = byte_search_detail::widestCompare();
  for (const int width : {1, 16, 32}) {
    if (width > widest) continue;
    for (const std::size_t distance :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{40}}) {
      // Steps of 3 up to 69 still reach each offset modulo 16.
      for (std::size_t begin = 0; begin < 70; begin += 3) {
        // Ends start at the begin itself, so empty ranges and ranges shorter than the distance are
        // tried too; the step varies from 1 to 11.
        for (std::size_t end = begin; end <= bytes.size(); end += 1 + end % 11) {
          SCOPED_TRACE(testing::Message() << "width " << width << ", distance " << distance << ", ["
                                          << begin << ", " << end << ")");
          const char* const first = bytes.data() + begin;
          const char* const last = bytes.data() + end;
          const char* const expected =
              byte_search_detail::findPairWith(1, first, last, '1', distance, '6');
          ASSERT_EQ(byte_search_detail::findPairWith(width, first, last, '1', distance, '6'),
                    expected);
          // A result equal to the range's end means no pair, and must not be dereferenced as one.
          if (expected != last) {
            EXPECT_EQ(*expected, '1');
            EXPECT_EQ(expected[distance], '6');
          }
        }
      }
    }
  }
}

TEST(FindPairTest, FindsNothingInShortOrEmptyRanges) {
  const std::string bytes = "16";
  const char* const begin = bytes.data();
  EXPECT_EQ(findPair(begin, begin, '1', 1, '6'), begin);
  EXPECT_EQ(findPair(begin, begin + 1, '1', 1, '6'), begin + 1);
  EXPECT_EQ(findPair(begin, begin + 2, '1', 1, '6'), begin);
  EXPECT_EQ(findPair(begin, begin + 2, '1', 2, '6'), begin + 2);
}

}  // namespace
