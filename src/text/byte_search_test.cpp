#include "text/byte_search.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Every compare width this processor offers gives exactly the byte-by-byte answer, at every
// start and end of a buffer, with places that hold only the first or only the last byte.
TEST(FindPairTest, EveryWidthAgreesWithTheByteByByteSearch) {
  std::mt19937 random(1);
  std::uniform_int_distribution<int> pick(0, 5);
  std::string bytes(700, 'x');
  for (char& c : bytes) c = "1-6x 2"[pick(random)];
  // A few stop bytes, some of them in the last places, where no pair fits any more.
  for (const std::size_t at : {std::size_t{150}, std::size_t{421}, std::size_t{698}})
    bytes[at] = 'z';
  const int widest = byte_search_detail::widestCompare();
  for (const int width : {1, 16, 32, 64}) {
    if (width > widest) continue;
    for (const std::size_t distance :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{40}}) {
      for (std::size_t begin = 0; begin < 70; begin += 3) {
        for (std::size_t end = begin; end <= bytes.size(); end += 1 + end % 11) {
          SCOPED_TRACE(testing::Message() << "width " << width << ", distance " << distance << ", ["
                                          << begin << ", " << end << ")");
          const char* const first = bytes.data() + begin;
          const char* const last = bytes.data() + end;
          const char* const expected =
              byte_search_detail::findPairWith(1, first, last, '1', distance, '6', 'z');
          ASSERT_EQ(byte_search_detail::findPairWith(width, first, last, '1', distance, '6', 'z'),
                    expected);
          if (expected != last && *expected != 'z') {
            EXPECT_EQ(*expected, '1');
            EXPECT_EQ(expected[distance], '6');
          }
          for (const char* at = first; at < expected; ++at) ASSERT_NE(*at, 'z');
        }
      }
    }
  }
}

TEST(FindPairTest, FindsNothingInShortOrEmptyRanges) {
  const std::string bytes = "16";
  const char* const begin = bytes.data();
  EXPECT_EQ(findPair(begin, begin, '1', 1, '6', 'z'), begin);
  EXPECT_EQ(findPair(begin, begin + 1, '1', 1, '6', 'z'), begin + 1);
  EXPECT_EQ(findPair(begin, begin + 2, '1', 1, '6', 'z'), begin);
  EXPECT_EQ(findPair(begin, begin + 2, '1', 2, '6', 'z'), begin + 2);
}

// A stop byte is found wherever it stands, also where a pair would no longer fit, and before
// a pair that comes later.
TEST(FindPairTest, FindsTheStopByteEverywhere) {
  const std::string bytes = "x1x6xz";
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  EXPECT_EQ(findPair(begin, end, '1', 2, '6', 'z'), begin + 1);
  EXPECT_EQ(findPair(begin, end, '1', 9, '6', 'z'), begin + 5);
  EXPECT_EQ(findPair(begin, end, '1', 2, '6', 'x'), begin);
  const std::string longer = std::string(100, '-') + "z" + std::string(100, '-') + "1-6";
  EXPECT_EQ(findPair(longer.data(), longer.data() + longer.size(), '1', 2, '6', 'z'),
            longer.data() + 100);
}

}  // namespace
