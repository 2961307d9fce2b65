// Code page 437, the host's character set: the Unicode character each byte shows as on the
// caller's screen, and UTF-8 encoding; the viewer shows bulletins with it, the Windows platform
// layer names the host's paths with it. The table covers all 256 bytes, so every byte has a
// printable glyph and no control character ever reaches the output.
#pragma once

#include <string>
#include <string_view>

// The character byte `byte` shows as: ASCII for 32-126, the PC glyphs for 1-31 (a smiley for
// 1, a note for 13, an arrow for 27 ...) and 127 (a house), a space for 0 (the PC draws it
// blank), and the accented letters, box drawing, shading, Greek and mathematical signs of
// 128-255 (255 is a no-break space).
char32_t cp437Character(unsigned char byte);

// Appends the UTF-8 form of `character` (any code point up to U+10FFFF, surrogates excluded).
void appendUtf8(std::string& out, char32_t character);

// The code page 437 bytes of UTF-8 `text`, for names a board on the modern host keeps in
// UTF-8: ASCII 32-126 as it is, the characters of bytes 128-255 as those bytes, and every
// other character (a control character, one code page 437 lacks, a byte that is no valid
// UTF-8) as "?", so that no control byte reaches a bulletin.
std::string cp437FromUtf8(std::string_view text);
