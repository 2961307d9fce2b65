// Code page 437, the host's character set: the Unicode character each byte shows as on the
// caller's screen, and UTF-8 encoding; the viewer shows bulletins with it, the Windows platform
// layer names the host's paths with it. The table covers all 256 bytes, so every byte has a
// printable glyph and no control character ever reaches the output.
#pragma once

#include <string>

// The character byte `byte` shows as: ASCII for 32-126, the PC glyphs for 1-31 (a smiley for
// 1, a note for 13, an arrow for 27 ...) and 127 (a house), a space for 0 (the PC draws it
// blank), and the accented letters, box drawing, shading, Greek and mathematical signs of
// 128-255 (255 is a no-break space).
char32_t cp437Character(unsigned char byte);

// Appends the UTF-8 form of `character` (any code point up to U+10FFFF, surrogates excluded).
void appendUtf8(std::string& out, char32_t character);
