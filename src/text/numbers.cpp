/*
 * Converts between 32-bit integers and text, with a 64-bit decimal fallback. Both parsers read an
 * optional sign, then collect an unsigned magnitude, which is checked against a limit that depends
 * on the sign before it is turned back into a signed value. parseNumber and parseWideInteger build
 * on parseInteger, so a change to its syntax reaches all three.
 */
#include "text/numbers.hpp"

ShortText numberText(std::int32_t n) {
  // Work on the magnitude as unsigned so that the most negative value has one too.
  std::uint32_t magnitude =
      n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  // Ten digits hold the largest magnitude, 2147483648; the sign is added later and no terminator
  // is stored.
  char digits[11];
  int count = 0;
  // Digits come out lowest first, so the loop below reads them backwards: 120 is stored as 0, 2,
  // 1. Testing at the end lets zero still give one digit.
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  ShortText text;
  if (n < 0) text += '-';
  while (count > 0) text += digits[--count];
  return text;
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> parseInteger(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i < text.size() && text[i] == '$') {
    ++i;
    if (i == text.size()) return std::nullopt;
    std::uint32_t pattern = 0;
    int significant = 0;
    for (; i < text.size(); ++i) {
      const int digit = hexValue(text[i]);
      if (digit < 0) return std::nullopt;
      // Leading zeros are not counted: "$000000010" has nine digits but two significant ones,
      // giving 16.
      if (significant > 0 || digit != 0) ++significant;
      if (significant > 8) return std::nullopt;
      pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
    }
    // Negation wraps modulo 2^32, so "-$FFFFFFFF" gives 1 and "-$80000000" stays the minimum.
    if (negative) pattern = 0u - pattern;
    return static_cast<std::int32_t>(pattern);
  }
  if (i == text.size()) return std::nullopt;
  // Accumulate the magnitude in 64 bits and stop as soon as it leaves the 32-bit range.
  const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > limit) return std::nullopt;
  }
  const std::uint32_t bits =
      negative ? 0u - static_cast<std::uint32_t>(magnitude) : static_cast<std::uint32_t>(magnitude);
  return static_cast<std::int32_t>(bits);
}

std::optional<std::int64_t> parseWideInteger(std::string_view text) {
  // Hexadecimal succeeds only here: a "$" that parseInteger refuses also fails the digit test
  // below.
  if (const std::optional<std::int32_t> narrow = parseInteger(text)) return *narrow;
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  const std::uint64_t limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, as the product could wrap. With the positive limit and digit 8
    // the bound is 922337203685477579, so 922337203685477580 is refused.
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  return static_cast<std::int64_t>(negative ? 0u - magnitude : magnitude);
}

std::int32_t parseNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return parseInteger(text.substr(start)).value_or(0);
}
