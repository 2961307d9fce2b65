#include "core/console.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/platform.hpp"

namespace console {
namespace {

struct State {
  std::string* capture = nullptr;
  bool decided = false;
  bool colours = false;
  bool coloured = false;  // an escape has been written, so finish() restores the default
  int current = -1;       // -1: the console's own colour at start
  int wanted = -1;
  bool lineOpen = false;
  std::size_t writes = 0;  // pieces of output handed out
};

State& state() {
  static State instance;
  return instance;
}

void writeOut(std::string_view text) {
  if (text.empty()) return;
  State& s = state();
  ++s.writes;
  if (s.capture) {
    s.capture->append(text);
    return;
  }
  // A console that takes nothing more is not the run's concern.
  (void)platform::writeConsole(platform::standardOutput(), text);
}

// PC palette order (blue before red) to ANSI order (red before blue).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string escapeFor(int colour) {
  const int base = (colour & 8) ? 90 : 30;
  return "\x1b[" + std::to_string(base + kAnsiOfPc[colour & 7]) + "m";
}

bool useColours() {
  State& s = state();
  if (s.capture) return false;
  if (!s.decided) {
    s.colours = colourWanted(platform::standardOutput());
    s.decided = true;
  }
  return s.colours;
}

// Appends to `out` the escape that makes the wanted colour the one in force, if it is not.
void applyColour(std::string& out) {
  State& s = state();
  if (s.wanted == s.current || s.wanted < 0) return;
  s.current = s.wanted;
  if (!useColours()) return;
  out += escapeFor(s.current);
  s.coloured = true;
}

// `text` in `colour`, appended to `out`.
void appendIn(std::string& out, int colour, std::string_view text) {
  setColour(colour);
  applyColour(out);
  out += text;
}

}  // namespace

bool colourWanted(platform::FileHandle console) {
  if (!platform::isTerminal(console)) return false;
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor && *noColor) return false;
  const char* term = std::getenv("TERM");
  if (term && std::strcmp(term, "dumb") == 0) return false;
  return platform::enableColourEscapes(console);
}

void setColour(int colour) { state().wanted = colour & 15; }

void say(int colour, std::string_view text) {
  std::string out;
  appendIn(out, colour, text);
  writeOut(out);
  if (!text.empty()) state().lineOpen = true;
}

void sayLine(int colour, std::string_view text) {
  std::string out;
  appendIn(out, colour, text);
  out += '\n';
  writeOut(out);
  state().lineOpen = false;
}

void sayLine(int labelColour, std::string_view label, int colour, std::string_view text) {
  std::string out;
  appendIn(out, labelColour, label);
  appendIn(out, colour, text);
  out += '\n';
  writeOut(out);
  state().lineOpen = false;
}

void sayLine() {
  std::string out;
  applyColour(out);
  out += '\n';
  writeOut(out);
  state().lineOpen = false;
}

bool lineOpen() { return state().lineOpen; }

std::size_t writesMade() { return state().writes; }

void finish() {
  State& s = state();
  std::string out;
  if (s.lineOpen) {
    applyColour(out);
    out += '\n';
    s.lineOpen = false;
  }
  if (s.coloured && !s.capture) out += "\x1b[39m";
  if (!out.empty()) writeOut(out);
  s.coloured = false;
  s.current = -1;
  s.wanted = -1;
}

void captureInto(std::string* capture) {
  State& s = state();
  s.capture = capture;
  s.current = -1;
  s.wanted = -1;
  s.lineOpen = false;
}

}  // namespace console
