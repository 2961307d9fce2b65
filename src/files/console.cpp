#include "files/console.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.hpp"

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
  std::size_t writes = 0;  // writes made to standard output, pieces handed to the capture
  // The write being put together, kept from call to call: a line costs no allocation.
  std::string out;
  // Whether standard output is a terminal, decided at the first text. Elsewhere (a file, a
  // pipe, a cron mail) nobody watches the lines come, so they gather in `gathered` and go
  // out in blocks: a run of a thousand conferences makes a few writes instead of thousands.
  bool gatherDecided = false;
  bool gather = false;
  std::string gathered;
};

// Text that nobody watches goes out once this much has gathered.
constexpr std::size_t kGatherBlock = 64 * 1024;

// A plain object, not a function's static: no guard to pass at each of the thousands of
// calls a run makes.
State theState;

State& state() { return theState; }

void writeNow(std::string_view text) {
  ++state().writes;
  // A console that takes nothing more is not the run's concern.
  (void)platform::writeConsole(platform::standardOutput(), text);
}

bool gathers() {
  State& s = state();
  if (!s.gatherDecided) {
    s.gather = !platform::isTerminal(platform::standardOutput());
    if (s.gather) s.gathered.reserve(kGatherBlock);
    s.gatherDecided = true;
  }
  return s.gather;
}

void writeOut(std::string_view text) {
  if (text.empty()) return;
  State& s = state();
  if (s.capture) {
    ++s.writes;
    s.capture->append(text);
    return;
  }
  if (!gathers()) {
    writeNow(text);
    return;
  }
  s.gathered.append(text);
  if (s.gathered.size() >= kGatherBlock) flush();
}

// PC palette order (blue before red) to ANSI order (red before blue).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Appends the escape that sets `colour` (ESC [ 30-37 m, or 90-97 for the bright ones).
void appendEscapeFor(std::string& out, int colour) {
  const int code = ((colour & 8) ? 90 : 30) + kAnsiOfPc[colour & 7];
  out += "\x1b[";
  out += static_cast<char>('0' + code / 10);
  out += static_cast<char>('0' + code % 10);
  out += 'm';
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
  appendEscapeFor(out, s.current);
  s.coloured = true;
}

// `text` in `colour`, appended to `out`.
void appendIn(std::string& out, int colour, std::string_view text) {
  setColour(colour);
  applyColour(out);
  out += text;
}

// The buffer of the write being put together, emptied.
std::string& freshOut() {
  std::string& out = state().out;
  out.clear();
  return out;
}

// Where a line is put together: straight into the gathered block when text gathers, else
// into a fresh write. endOut() hands it on.
std::string& beginOut() {
  State& s = state();
  if (!s.capture && gathers()) return s.gathered;
  return freshOut();
}

void endOut(const std::string& out) {
  State& s = state();
  if (&out != &s.gathered) {
    writeOut(out);
  } else if (s.gathered.size() >= kGatherBlock) {
    flush();
  }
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
  std::string& out = beginOut();
  appendIn(out, colour, text);
  endOut(out);
  if (!text.empty()) state().lineOpen = true;
}

void sayLine(int colour, std::string_view text) {
  std::string& out = beginOut();
  appendIn(out, colour, text);
  out += '\n';
  endOut(out);
  state().lineOpen = false;
}

void sayLine(int colour, std::initializer_list<std::string_view> texts) {
  std::string& out = beginOut();
  setColour(colour);
  applyColour(out);
  for (const std::string_view text : texts) out += text;
  out += '\n';
  endOut(out);
  state().lineOpen = false;
}

void sayLine(int labelColour, std::string_view label, int colour, std::string_view text) {
  std::string& out = beginOut();
  appendIn(out, labelColour, label);
  appendIn(out, colour, text);
  out += '\n';
  endOut(out);
  state().lineOpen = false;
}

void sayLine() {
  std::string& out = beginOut();
  applyColour(out);
  out += '\n';
  endOut(out);
  state().lineOpen = false;
}

void flush() {
  State& s = state();
  if (s.gathered.empty()) return;
  writeNow(s.gathered);
  s.gathered.clear();
}

void sayError(std::string_view text) {
  flush();
  (void)platform::writeConsole(platform::standardError(), text);
}

bool lineOpen() { return state().lineOpen; }

std::size_t writesMade() { return state().writes; }

void finish() {
  State& s = state();
  std::string& out = freshOut();
  if (s.lineOpen) {
    applyColour(out);
    out += '\n';
    s.lineOpen = false;
  }
  if (s.coloured && !s.capture) out += "\x1b[39m";
  if (!out.empty()) writeOut(out);
  flush();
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
