// Conversions between 32-bit integers and text, independent of any locale.
// One number syntax serves both the lenient parseNumber (0 for anything invalid) and the
// strict reading of numbers from files (LineFile::readNumber fails with error 106).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/short_text.hpp"

// Decimal digits of `n`, a leading "-" when negative, no leading zeros, spaces or grouping.
ShortText numberText(std::int32_t n);

// The whole of `text` as one integer: an optional "+" or "-", then decimal digits within the
// signed 32-bit range, or "$" and hexadecimal digits (either case) with at most eight
// significant ones, taken as a 32-bit two's-complement pattern and negated after a "-".
// Nothing may stand before or after it. Gives no value for anything else.
std::optional<std::int32_t> parseInteger(std::string_view text);

// parseInteger, or else decimal digits (with an optional sign) within the signed 64-bit range:
// the bytes of a record kept by a board whose files pass 4 GiB.
std::optional<std::int64_t> parseWideInteger(std::string_view text);

// parseInteger after skipping leading spaces (code 32 only); 0 when the rest is not a number.
std::int32_t parseNumber(std::string_view text);
