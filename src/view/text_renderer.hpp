// Rendering of decoded bulletin lines as terminal text: with ANSI 16-colour escapes, or plain
// with every colour left out. Each line ends with "\n"; with colours each line that shows
// anything ends with a reset first, so no colour leaks into the next line or past the end.
#pragma once

#include <string>
#include <vector>

#include "view/bulletin_decoder.hpp"

// The SGR escape for `attribute`, always complete (it starts from a reset, so a blink or a
// bright colour of the previous run does not stay): "ESC[0;" then "5;" when blinking, the
// foreground as 30-37 or bright as 90-97, and the background as 40-47, in ANSI colour order
// (the PC order is black, blue, green, cyan, red, magenta, brown, light grey).
std::string ansiEscapeFor(Attribute attribute);

// With `colours`: every run behind its escape, a pause line as the prompt in reverse video.
// Without: the text alone and a pause line as the bare prompt.
std::string renderText(const std::vector<DisplayLine>& lines, bool colours);
