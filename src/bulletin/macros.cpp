/*
 * Expands template lines by one full left-to-right pass per row of kMacros, each pass reading the
 * line the one before it left. expandLine picks the value through the row's member pointer and
 * expandMacro does the replacing.
 */
#include "bulletin/macros.hpp"

namespace {

struct Macro {
  char letter;
  ShortText MacroValues::*value;
};

// The order matters: a value inserted by one step is scanned by the steps after it.
constexpr Macro kMacros[] = {
    {'B', &MacroValues::bytes},         {'F', &MacroValues::files},
    {'T', &MacroValues::runTime},       {'D', &MacroValues::runDate},
    {'R', &MacroValues::recordBytes},   {'P', &MacroValues::recordFiles},
    {'O', &MacroValues::recordDate},    {'C', &MacroValues::conferenceName},
    {'N', &MacroValues::nuked},         {'S', &MacroValues::recordNuked},
    {'Y', &MacroValues::previousDate},  {'Z', &MacroValues::previousBytes},
    {'A', &MacroValues::previousFiles}, {'E', &MacroValues::previousNuked},
};

}  // namespace

void expandMacro(ShortText& line, char letter, const ShortText& value) {
  const std::string_view text = line.view();
  if (text.find(std::string_view{"%"}) == std::string_view::npos) return;
  // The text being read is a view into line, so the result is built apart and assigned only after
  // the last read.
  ShortText result;
  bool matched = false;
  std::size_t i = 0;
  while (i < text.size()) {
    // In "%%B" the first "%" is copied alone and the second starts the match, which gives "%345"
    // for 345.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == letter) {
      result += value;
      matched = true;
      i += 2;
    } else {
      result += text[i];
      ++i;
    }
  }
  if (matched) line = result;
}

void expandLine(ShortText& line, const MacroValues& values) {
  for (const Macro& macro : kMacros) expandMacro(line, macro.letter, values.*macro.value);
}
