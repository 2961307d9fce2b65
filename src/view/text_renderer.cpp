/*
 * Decoded bulletin lines become a single string for a terminal. renderText walks them in order and
 * puts a complete escape from ansiEscapeFor before each run, so no colour state has to be carried
 * between runs.
 */
#include "view/text_renderer.hpp"

namespace {

constexpr const char* kReset = "\x1b[0m";
constexpr const char* kReverse = "\x1b[0;7m";

// PC colour number (blue before red) to ANSI colour number (red before blue).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string ansiEscapeFor(Attribute attribute) {
  // Attribute 0x1E has foreground 6 (ANSI 3), the bright bit and background 1 (ANSI 4), which
  // gives "ESC[0;93;44m".
  const int foreground = kAnsiOfPc[attribute & 7];
  const int background = kAnsiOfPc[(attribute >> 4) & 7];
  std::string escape = "\x1b[0;";
  if (attribute & 0x80) escape += "5;";
  escape += std::to_string(((attribute & 0x08) ? 90 : 30) + foreground);
  escape += ';';
  escape += std::to_string(40 + background);
  escape += 'm';
  return escape;
}

std::string renderText(const std::vector<DisplayLine>& lines, bool colours) {
  std::string out;
  for (const DisplayLine& line : lines) {
    if (line.pause) {
      if (colours) out += kReverse;
      out += kPausePrompt;
      if (colours) out += kReset;
    } else {
      for (const Run& run : line.runs) {
        if (colours) out += ansiEscapeFor(run.attribute);
        out += run.text;
      }
      if (colours && !line.runs.empty()) out += kReset;
    }
    out += '\n';
  }
  return out;
}
