#include "platform/cp437.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string utf8Of(unsigned char byte) {
  std::string out;
  appendUtf8(out, cp437Character(byte));
  return out;
}

TEST(Cp437Test, KnownCharacters) {
  const struct {
    unsigned char byte;
    const char* expected;
  } rows[] = {
      {0x00, " "},      {0x01, "☺"}, {0x0D, "♪"}, {0x1B, "←"}, {0x1F, "▼"}, {'A', "A"},
      {'~', "~"},       {0x7F, "⌂"}, {0x80, "Ç"}, {0x9B, "¢"}, {0x9E, "₧"}, {0x9F, "ƒ"},
      {0xA9, "⌐"},      {0xB0, "░"}, {0xB3, "│"}, {0xBA, "║"}, {0xC4, "─"}, {0xC5, "┼"},
      {0xCE, "╬"},      {0xD8, "╪"}, {0xDB, "█"}, {0xDF, "▀"}, {0xE0, "α"}, {0xE1, "ß"},
      {0xE6, "µ"},      {0xEE, "ε"}, {0xF9, "∙"}, {0xFA, "·"}, {0xFC, "ⁿ"}, {0xFE, "■"},
      {0xFF, "\u00A0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.byte));
    EXPECT_EQ(utf8Of(row.byte), row.expected);
  }
}

// Every byte has its own printable character (0 and 32 both show blank), so no two table
// entries were mixed up and no control character can reach the output.
TEST(Cp437Test, EveryByteShowsAsItsOwnPrintableCharacter) {
  std::set<char32_t> seen;
  // Starts at 1 because byte 0 shows the same blank as byte 32 and would count as a duplicate.
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char32_t character = cp437Character(static_cast<unsigned char>(byte));
    EXPECT_TRUE(seen.insert(character).second);
    EXPECT_GE(character, 0x20u);
    // Shuts out DEL and the C1 control characters; 0xA0, the no-break space of byte 0xFF, lies
    // just beyond.
    EXPECT_FALSE(character >= 0x7F && character <= 0x9F);
  }
}

// The rows sit on both sides of each change in length: 0x7F takes one byte, 0x80 two.
TEST(Cp437Test, Utf8AtTheLengthLimits) {
  const struct {
    char32_t character;
    const char* expected;
  } rows[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<unsigned>(row.character));
    // Text already present shows that the encoder appends and does not overwrite.
    std::string out = "x";
    appendUtf8(out, row.character);
    EXPECT_EQ(out, std::string("x") + row.expected);
  }
}

}  // namespace

namespace {

TEST(Cp437Test, Utf8NamesBecomeCodePage437WithAQuestionMarkForTheRest) {
  const struct {
    const char* utf8;
    const char* cp437;
  } rows[] = {
      {"PLAIN.ZIP", "PLAIN.ZIP"},
      {"Grüße.zip",
       "Gr\x81\xE1"
       "e.zip"},
      {"µ±½ ░▒▓ α", "\xE6\xF1\xAB \xB0\xB1\xB2 \xE0"},
      {"snow☃man", "snow?man"},  // no snowman in code page 437
      {"smile☺", "smile?"},      // its glyph of byte 1 is a control byte to the host
      {"tab\there\r", "tab?here?"},
      {"emoji😀.zip", "emoji?.zip"},
      {"bad\xC3", "bad?"},      // a lead byte without its continuation
      {"\xC0\xAF", "??"},       // an overlong slash
      {"\xED\xA0\x80", "???"},  // a surrogate
      {"\x80x", "?x"},
      {"\xC2\xA0", "\xFF"},  // the no-break space
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.utf8);
    EXPECT_EQ(cp437FromUtf8(row.utf8), row.cp437);
  }
}

}  // namespace
