/*
 * Checks that ShortText cuts at 255 characters however it is filled, compares bytes exactly and
 * can be assigned from a view of itself.
 */
#include "text/short_text.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(ShortTextTest, EveryWayOfFillingItCutsAt255) {
  const std::string long300(300, 'x');
  EXPECT_EQ(ShortText(long300).size(), 255u);
  ShortText assigned;
  assigned = long300;
  EXPECT_EQ(assigned.size(), 255u);
  ShortText appended(std::string(250, 'a'));
  // Only five of the seven characters fit after 250, so "gh" is lost.
  appended += "bcdefgh";
  EXPECT_EQ(appended.view(), std::string(250, 'a') + "bcdef");
  appended += 'z';
  EXPECT_EQ(appended.size(), 255u);
  EXPECT_EQ(appended[254], 'f');
  ShortText repeated("ab");
  repeated.appendRepeated(' ', 1000);
  EXPECT_EQ(repeated.size(), 255u);
  EXPECT_EQ((ShortText(std::string(200, 'a')) + std::string(200, 'b')).size(), 255u);
}

TEST(ShortTextTest, KeepsTheExactLimitAndComparesBytes) {
  EXPECT_EQ(ShortText(std::string(255, 'q')).view(), std::string(255, 'q'));
  EXPECT_EQ(ShortText(std::string(256, 'q')).view(), std::string(255, 'q'));
  // The explicit length carries the NUL into the text, where it counts as a character.
  EXPECT_EQ(ShortText(std::string("a\0b", 3)).size(), 3u);
  EXPECT_FALSE(ShortText("abc") == ShortText("ABC"));
  EXPECT_TRUE(ShortText("") == ShortText());
}

TEST(ShortTextTest, AssignsFromItsOwnCharacters) {
  ShortText text("hello world");
  // The view points into the buffer being overwritten, so source and destination share storage.
  text = text.view().substr(6);
  EXPECT_EQ(text.view(), "world");
}
