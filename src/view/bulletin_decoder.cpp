/*
 * Turns bulletin bytes into display lines in one pass. decodeBulletin recognises line ends, colour
 * codes and pauses and passes each to a Decoder, which gathers characters into runs and runs into
 * the current line. The attribute outlives each line, while the column and the pause flag start
 * afresh. finish() must come last, as it hands over the collected lines.
 */
#include "view/bulletin_decoder.hpp"

#include "platform/cp437.hpp"

namespace {

constexpr char kCtrlZ = 26;
constexpr std::string_view kWaitCode = "@WAIT@";
constexpr std::size_t kTabWidth = 8;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Collects lines while the bytes are walked once, left to right.
class Decoder {
 public:
  void setColourCode(Attribute code) {
    if (code == 0x00) {
      saved_ = attribute_;
    } else if (code == 0xFF) {
      attribute_ = saved_;
    } else {
      attribute_ = code;
    }
  }

  void addByte(unsigned char byte) {
    if (byte == '\t') {
      // At column 3 this gives 5 spaces; at column 8, already a stop, a full 8.
      const std::size_t spaces = kTabWidth - column_ % kTabWidth;
      for (std::size_t i = 0; i < spaces; ++i) addCharacter(' ');
      return;
    }
    addCharacter(cp437Character(byte));
  }

  void endLine() {
    // The line end right behind "@WAIT@" closes the pause line, not a line of its own.
    if (!(afterPause_ && current_.runs.empty())) lines_.push_back(std::move(current_));
    startLine();
  }

  void pause() {
    if (!current_.runs.empty()) lines_.push_back(std::move(current_));
    DisplayLine prompt;
    prompt.pause = true;
    lines_.push_back(std::move(prompt));
    startLine();
    afterPause_ = true;
  }

  // An unfinished last line is kept only if it has text, so a closing line end adds no empty line.
  std::vector<DisplayLine> finish() {
    if (!current_.runs.empty()) lines_.push_back(std::move(current_));
    return std::move(lines_);
  }

 private:
  void addCharacter(char32_t character) {
    std::vector<Run>& runs = current_.runs;
    // Runs are opened by characters, not by colour codes, so codes with no text between them leave
    // no empty run.
    if (runs.empty() || runs.back().attribute != attribute_) runs.push_back({attribute_, {}});
    appendUtf8(runs.back().text, character);
    ++column_;
  }

  // Also gives current_ a known state again after it was moved from.
  void startLine() {
    current_ = DisplayLine{};
    column_ = 0;
    afterPause_ = false;
  }

  std::vector<DisplayLine> lines_;
  DisplayLine current_;
  // Counts characters, not UTF-8 bytes, so tab stops stay right after multi-byte characters.
  std::size_t column_ = 0;
  // Stays set across colour codes, which add no run, so a line end after "@WAIT@@X07" is still
  // absorbed.
  bool afterPause_ = false;
  Attribute attribute_ = kDefaultAttribute;
  Attribute saved_ = kDefaultAttribute;
};

}  // namespace

std::vector<DisplayLine> decodeBulletin(std::string_view bytes) {
  Decoder decoder;
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    const char c = bytes[i];
    if (c == kCtrlZ) break;
    if (c == '\r') {
      decoder.endLine();
      i += (i + 1 < size && bytes[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c == '\n') {
      decoder.endLine();
      ++i;
      continue;
    }
    if (c == '@') {
      if (i + 3 < size && bytes[i + 1] == 'X') {
        const int high = hexValue(bytes[i + 2]);
        const int low = hexValue(bytes[i + 3]);
        if (high >= 0 && low >= 0) {
          // "@X1F" gives 1 * 16 + 15 = 31, background 1 and foreground 15.
          decoder.setColourCode(static_cast<Attribute>(high * 16 + low));
          i += 4;
          continue;
        }
      }
      // Near the end substr gives a shorter piece, which cannot match, so no length test is
      // needed.
      if (bytes.substr(i, kWaitCode.size()) == kWaitCode) {
        decoder.pause();
        i += kWaitCode.size();
        continue;
      }
    }
    decoder.addByte(static_cast<unsigned char>(c));
    ++i;
  }
  return decoder.finish();
}
