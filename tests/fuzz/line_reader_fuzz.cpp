// Fuzz target: LineFile reading and the number conversions on arbitrary bytes.
// The file is read with a mix of readLine, atEnd, readNumber, skipBlanks, readLineView,
// forEachLine and forEachLineWith chosen by the input, and every answer is compared with
// ReferenceReader on the same bytes; then the rest is drained line by line, which must end.
// forEachLineWith looks for a piece of the next line at a column the operation byte picks,
// so that it finds that line and every later one that repeats it. Lines never exceed 255
// characters and never hold a CR, an LF or a Ctrl-Z. The conversions must agree with the
// reference syntax and round-trip.
//
// Input: byte 0 picks a filler put in front of the content (none, or lines of letters or
// of blanks) whose length byte 1 sets to just under 128 KiB, so that lines and blank runs
// straddle the reader's block boundary; byte 2 is the number of operation bytes
// that follow; the rest is the file.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_error.hpp"
#include "files/line_file.hpp"
#include "fuzz_support.hpp"
#include "text/numbers.hpp"

namespace {

constexpr std::size_t kBlockBoundary = 128 * 1024;

// Lines of 1021 characters: readLine crosses 128 of them quickly, so the operations can
// reach the content behind them. Lines of blanks let readNumber run across the boundary.
std::string filler(std::uint8_t kind, std::uint8_t shortBy) {
  // Rare, as these inputs cost a hundred times more than the others.
  if (kind % 8 != 1 && kind % 8 != 2) return {};
  const std::string line = std::string(1021, kind % 8 == 1 ? 'x' : ' ') + "\r\n";
  const std::size_t length = kBlockBoundary - shortBy;
  std::string lines;
  while (lines.size() < length) lines += line;
  lines.resize(length);
  return lines;
}

void checkLine(const ShortText& line) {
  FUZZ_CHECK(line.size() <= 255, "line too long");
  FUZZ_CHECK(line.view().find('\r') == std::string_view::npos, "line holds a CR");
  FUZZ_CHECK(line.view().find('\n') == std::string_view::npos, "line holds an LF");
  FUZZ_CHECK(line.view().find('\x1a') == std::string_view::npos, "line holds a Ctrl-Z");
}

void checkRoundTrip(std::int32_t n) {
  const ShortText text = numberText(n);
  FUZZ_CHECK(text == std::to_string(n), "numberText differs from to_string for " + text.str());
  FUZZ_CHECK(parseInteger(text) == n, "decimal round trip of " + text.str());
  char hex[16];
  std::snprintf(hex, sizeof hex, "$%x", static_cast<unsigned>(n));
  FUZZ_CHECK(parseInteger(hex) == n, std::string("hex round trip of ") + hex);
}

void checkConversions(std::string_view text) {
  const std::optional<std::int32_t> parsed = parseInteger(text);
  FUZZ_CHECK(parsed == fuzz::referenceParseInteger(text),
             "parseInteger disagrees on \"" + std::string(text) + "\"");
  const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
  FUZZ_CHECK(parseNumber(text) == fuzz::referenceParseInteger(text.substr(start)).value_or(0),
             "parseNumber disagrees on \"" + std::string(text) + "\"");
  if (parsed) checkRoundTrip(*parsed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t opCount = std::min<std::size_t>(data[2], size - 3);
  const std::string_view ops = input.substr(3, opCount);
  const std::string content = filler(data[0], data[1]) + std::string(input.substr(3 + opCount));

  // The conversions on their own: a 32-bit value from the first bytes, and short pieces.
  std::int32_t value = 0;
  std::memcpy(&value, data, std::min<std::size_t>(size, sizeof value));
  checkRoundTrip(value);
  checkConversions(input.substr(3 + opCount, 40));

  const std::string path = fuzz::WorkDir::instance().path() + "/LINES.TXT";
  fuzz::writeBytes(path, content);

  LineFile file;
  file.bind(path);
  FUZZ_CHECK(file.probe(), "probe of a written file");
  file.openRead();
  fuzz::ReferenceReader reference(content);
  bool stopped = false;  // an invalid number ends a run; what follows it is not defined
  for (const char op : ops) {
    switch (static_cast<unsigned char>(op) % 7) {
      case 0: {
        const ShortText line = file.readLine();
        checkLine(line);
        FUZZ_CHECK(line == reference.readLine(), "readLine");
        checkConversions(line);
        break;
      }
      case 1:
        FUZZ_CHECK(file.atEnd() == reference.atEnd(), "atEnd");
        break;
      case 2: {
        const std::optional<std::int32_t> expected = reference.readNumber();
        try {
          const std::int32_t got = file.readNumber();
          FUZZ_CHECK(expected && *expected == got, "readNumber value");
        } catch (const FileError& error) {
          FUZZ_CHECK(!expected && error.code() == FileError::kInvalidNumber,
                     "readNumber failed: " + std::string(error.what()));
          stopped = true;
        }
        break;
      }
      case 3:
        file.skipBlanks();
        reference.skipBlanks();
        break;
      case 4: {
        const std::string_view line = file.readLineView();
        FUZZ_CHECK(line.size() <= 255, "readLineView too long");
        FUZZ_CHECK(line == reference.readLine(), "readLineView");
        break;
      }
      case 5: {
        // A piece of the next line, as the reference reads it, or "a" when it has none.
        const std::size_t column = static_cast<unsigned char>(op) / 7 % 24;
        const std::size_t length = 1 + static_cast<unsigned char>(op) / 7 / 24 * 3;
        fuzz::ReferenceReader peek = reference;
        const std::string next = peek.readLine();
        const std::string pattern =
            next.size() >= column + length ? next.substr(column, length) : std::string("a");
        std::vector<std::string> lines;
        file.forEachLineWith(pattern, column,
                             [&lines](std::string_view line) { lines.emplace_back(line); });
        std::vector<std::string> expected;
        while (!reference.atEnd()) {
          const std::string line = reference.readLine();
          if (line.size() >= column + pattern.size() &&
              line.compare(column, pattern.size(), pattern) == 0) {
            expected.push_back(line);
          }
        }
        FUZZ_CHECK(lines == expected, "forEachLineWith");
        FUZZ_CHECK(file.atEnd(), "not at the end after forEachLineWith");
        break;
      }
      default: {
        std::vector<std::string> lines;
        file.forEachLine([&lines](std::string_view line) { lines.emplace_back(line); });
        for (const std::string& line : lines) {
          FUZZ_CHECK(!reference.atEnd(), "forEachLine went past the end");
          FUZZ_CHECK(line == reference.readLine(), "forEachLine");
        }
        FUZZ_CHECK(reference.atEnd(), "forEachLine stopped early");
        FUZZ_CHECK(file.atEnd(), "not at the end after forEachLine");
        break;
      }
    }
    if (stopped) break;
  }
  if (!stopped) {
    // Every line that is not at the end takes at least one byte, so this must end.
    std::size_t reads = 0;
    while (!file.atEnd()) {
      FUZZ_CHECK(!reference.atEnd(), "atEnd while draining");
      FUZZ_CHECK(++reads <= content.size() + 1, "reading does not end");
      const ShortText line = file.readLine();
      checkLine(line);
      FUZZ_CHECK(line == reference.readLine(), "readLine while draining");
    }
    FUZZ_CHECK(reference.atEnd(), "reference not at its end");
    // At the end everything reads as nothing, every time, without an error.
    FUZZ_CHECK(file.readLine().empty() && file.readLine().empty(), "readLine at the end");
    FUZZ_CHECK(file.readNumber() == 0, "readNumber at the end");
    FUZZ_CHECK(file.atEnd(), "atEnd after reading at the end");
  }
  file.close();
  return 0;
}
