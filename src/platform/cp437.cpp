/*
 * Translates between code page 437 bytes and Unicode through two constant tables, keeping no
 * state. A byte becomes a character by direct indexing, and appendUtf8 can then encode that
 * character. The other way, cp437FromUtf8 decodes one sequence at a time, checks it and has
 * cp437Byte search the upper table. The two directions are not inverses: the glyphs of bytes 1-31
 * and 127 come back as "?", because that search leaves them out.
 */
#include "platform/cp437.hpp"

namespace {

// Bytes 0-31: the glyphs the PC's character generator draws for them.
constexpr char32_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
};

// Bytes 128-255.
constexpr char32_t kHighCharacters[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

}  // namespace

char32_t cp437Character(unsigned char byte) {
  if (byte < 32) return kLowGlyphs[byte];
  // Neither table holds byte 127, so it needs its own case. From 128 on the index is byte - 128:
  // 0x82 reads entry 2, U+00E9.
  if (byte == 127) return 0x2302;
  if (byte < 128) return byte;
  return kHighCharacters[byte - 128];
}

void appendUtf8(std::string& out, char32_t character) {
  const auto unit = [](char32_t bits) { return static_cast<char>(bits); };
  if (character < 0x80) {
    out += unit(character);
  } else if (character < 0x800) {
    out += unit(0xC0 | (character >> 6));
    out += unit(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    // Three bytes carry 4 + 6 + 6 bits, highest first: U+2588 gives 0xE2, 0x96, 0x88.
    out += unit(0xE0 | (character >> 12));
    out += unit(0x80 | ((character >> 6) & 0x3F));
    out += unit(0x80 | (character & 0x3F));
  } else {
    out += unit(0xF0 | (character >> 18));
    out += unit(0x80 | ((character >> 12) & 0x3F));
    out += unit(0x80 | ((character >> 6) & 0x3F));
    out += unit(0x80 | (character & 0x3F));
  }
}

namespace {

// The byte of code page 437 that shows `character`, 0 for none (bytes 0-31 and 127 are
// never given: the host takes them as controls).
unsigned char cp437Byte(char32_t character) {
  // ASCII skips the search. Controls and 127 go through it and give 0, as the table's lowest entry
  // is U+00A0.
  if (character >= 32 && character < 127) return static_cast<unsigned char>(character);
  for (int byte = 128; byte < 256; ++byte) {
    if (kHighCharacters[byte - 128] == character) return static_cast<unsigned char>(byte);
  }
  return 0;
}

}  // namespace

std::string cp437FromUtf8(std::string_view text) {
  std::string out;
  // Each pass appends one byte and consumes at least one, so the result never outgrows this room.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t character = 0;
    if (lead < 0x80) {
      length = 1;
      character = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      length = 2;
      // Leads 0xC0 and 0xC1 could begin only overlong forms; with them shut out here, the later
      // range check needs lengths 3 and 4 alone.
      character = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3;
      character = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      length = 4;
      character = lead & 0x07;
    }
    // Length 0 marks a byte that cannot begin a sequence. The size test keeps the loop from
    // reading past a sequence cut off by the end of the text.
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      // For 0xC3 0xA9 this gives 3 << 6 | 0x29 = 0xE9, which ends as byte 0x82.
      character = (character << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are no characters.
    if (valid &&
        ((length == 3 && (character < 0x800 || (character >= 0xD800 && character < 0xE000))) ||
         (length == 4 && (character < 0x10000 || character > 0x10FFFF)))) {
      valid = false;
    }
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    const unsigned char byte = cp437Byte(character);
    out += byte == 0 ? '?' : static_cast<char>(byte);
    i += static_cast<std::size_t>(length);
  }
  return out;
}
