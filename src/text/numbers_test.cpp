// The number syntax shared by the settings, the conference list and the statistics files:
// signs, decimal and "$" hexadecimal forms, the 32-bit limits and what counts as no number.
#include "text/numbers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// One input for parseNumber and the value it must give; an expected 0 stands both for a real zero
// and for refused text.
struct ParseRow {
  std::string text;
  std::int32_t expected;
};

// Runs the whole syntax through parseNumber, so the rows cover the skipping of leading spaces as
// well as parseInteger's own rules. Limits are tested in pairs, the last accepted value beside the
// first refused one.
TEST(ParseNumberTest, FollowsTheNumberSyntax) {
  const ParseRow rows[] = {
      // Decimal and signs.
      {"0", 0},
      {"7", 7},
      {"007", 7},
      {"+5", 5},
      {"-5", -5},
      {"-0", 0},
      {"+", 0},
      {"-", 0},
      {"--5", 0},
      {"+-5", 0},
      {"- 5", 0},
      {"5-", 0},
      // The 32-bit range.
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"+2147483648", 0},
      {"4294967296", 0},
      {"99999999999999999999", 0},
      {"0000000000000000000000000000000012", 12},
      // Hexadecimal: up to eight significant digits, a 32-bit pattern.
      {"$10", 16},
      {"$0a", 10},
      {"$Ff", 255},
      {"$7fffffff", 2147483647},
      {"$80000000", std::numeric_limits<std::int32_t>::min()},
      {"$FFFFFFFF", -1},
      {"$000000010", 16},
      {"$00000000FFFFFFFF", -1},
      {"$100000000", 0},
      {"$123456789", 0},
      {"-$10", -16},
      {"+$10", 16},
      {"-$FFFFFFFF", 1},
      {"-$80000000", std::numeric_limits<std::int32_t>::min()},
      {"$", 0},
      {"-$", 0},
      {"$G", 0},
      {"$1G", 0},
      {"$-10", 0},
      {"$ 10", 0},
      {"0x10", 0},
      // Leading spaces (code 32 only) are skipped; nothing may follow the number.
      {"  12", 12},
      {"   -$10", -16},
      {"\t12", 0},
      {"\r12", 0},
      {"12 ", 0},
      {"12\t", 0},
      {" 1 2", 0},
      {"12K", 0},
      {"1.5", 0},
      {"1,000", 0},
      {"", 0},
      {"   ", 0},
      {"*", 0},
      {"one", 0},
  };
  for (const ParseRow& row : rows) {
    // Names the row in a failure message, since the expectation below is the same line for every
    // row.
    SCOPED_TRACE("text \"" + row.text + "\"");
    EXPECT_EQ(parseNumber(row.text), row.expected);
  }
}

// Bytes that could be mistaken for an end of text or for a digit must make the whole text invalid.
TEST(ParseNumberTest, TreatsEveryByteAsACharacter) {
  // The explicit length keeps the NUL in the string; without it the text would be "1" and parse as
  // 1.
  EXPECT_EQ(parseNumber(std::string("1\0", 2)), 0);
  // The literal is split because "\01" would be read as a single octal escape instead of a NUL
  // followed by the digit 1.
  EXPECT_EQ(parseNumber(std::string("\0"
                                    "1",
                                    2)),
            0);
  EXPECT_EQ(parseNumber("1\xb2"), 0);  // a superscript two in the host's code page
}

// Calls parseInteger directly, because parseNumber's 0 hides the difference between "0" and text
// that is no number. " 12" is refused here though parseNumber accepts it.
TEST(ParseIntegerTest, SkipsNoSpacesAndTellsNoNumberFromZero) {
  EXPECT_EQ(parseInteger("0"), std::optional<std::int32_t>(0));
  EXPECT_EQ(parseInteger("-$10"), std::optional<std::int32_t>(-16));
  EXPECT_EQ(parseInteger(" 12"), std::nullopt);
  EXPECT_EQ(parseInteger("2147483648"), std::nullopt);
  EXPECT_EQ(parseInteger(""), std::nullopt);
}

// A number and the exact text numberText must give for it.
struct TextRow {
  std::int32_t number;
  std::string expected;
};

// The rows include zero, inner and trailing zeros, and both ends of the range; the minimum matters
// because its magnitude, 2147483648, does not fit a signed 32-bit integer.
TEST(NumberTextTest, WritesPlainDecimalDigits) {
  const TextRow rows[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {10, "10"},
      {-10, "-10"},
      {1000000, "1000000"},
      {32767, "32767"},
      {65536, "65536"},
      {2147483647, "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  for (const TextRow& row : rows) {
    SCOPED_TRACE("number " + std::to_string(row.number));
    EXPECT_EQ(numberText(row.number).view(), row.expected);
    // What one run writes the next run reads back.
    EXPECT_EQ(parseNumber(numberText(row.number)), row.number);
  }
}

}  // namespace

// Covers both routes through parseWideInteger: the first three rows are settled by parseInteger,
// while 2147483648 is the first positive decimal that needs the 64-bit loop. "$123456789" shows
// that hexadecimal does not widen with it.
TEST(ParseWideIntegerTest, TakesTheNarrowSyntaxAndDecimalsOf64Bits) {
  const struct {
    const char* text;
    std::optional<std::int64_t> value;
  } rows[] = {
      {"0", 0},
      {"$FF", 255},
      {"-$10", -16},
      {"2147483648", 2147483648LL},
      {"+5000000000", 5000000000LL},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$123456789", std::nullopt},
      {"5000000000 ", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
  };
  // Comparing optionals keeps a refused text distinct from a parsed 0.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(parseWideInteger(row.text), row.value);
  }
}
