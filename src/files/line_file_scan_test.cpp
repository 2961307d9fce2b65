// forEachLine and readLineView hand out views into the read block instead of copies,
// forEachLineWith finds only the lines with a text at a column, and skipLines counts lines
// without building them; these tests hold them to exactly the lines readLine gives (those
// with the text, for forEachLineWith; those after the skipped ones, for skipLines), on contents
// built to put line ends, LFs, Ctrl-Zs and the text on both sides of the 128 KiB block
// boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "files/line_file.hpp"
#include "support/temp_dir.hpp"

namespace {

constexpr std::size_t kBlock = 128 * 1024;

std::vector<std::string> byReadLine(const std::string& path) {
  LineFile file;
  file.bind(path);
  file.openRead();
  std::vector<std::string> lines;
  while (!file.atEnd()) lines.push_back(file.readLine().str());
  file.close();
  return lines;
}

std::vector<std::string> byForEachLine(const std::string& path) {
  LineFile file;
  file.bind(path);
  file.openRead();
  std::vector<std::string> lines;
  file.forEachLine([&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_TRUE(file.atEnd());
  file.close();
  return lines;
}

std::vector<std::string> byReadLineView(const std::string& path) {
  LineFile file;
  file.bind(path);
  file.openRead();
  std::vector<std::string> lines;
  while (!file.atEnd()) lines.emplace_back(file.readLineView());
  file.close();
  return lines;
}

constexpr std::string_view kDate = "12-22-26";
constexpr std::size_t kDateColumn = 23;

bool holdsDate(std::string_view line, std::string_view date, std::size_t column) {
  return line.size() >= column + date.size() && line.substr(column, date.size()) == date;
}

std::vector<std::string> byForEachLineWith(const std::string& path, std::string_view date,
                                           std::size_t column) {
  LineFile file;
  file.bind(path);
  file.openRead();
  std::vector<std::string> lines;
  file.forEachLineWith(date, column, [&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_TRUE(file.atEnd());
  file.close();
  return lines;
}

std::vector<std::string> withDate(const std::vector<std::string>& lines, std::string_view date,
                                  std::size_t column) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (holdsDate(line, date, column)) kept.push_back(line);
  }
  return kept;
}

// Listing-like lines: most of them random characters of the date's own (so that its first
// and last characters often stand at the right distance by chance), some with the date at
// the date column or one column off, some longer than 255 characters, ended by CR LF, CR or
// LF, and now and then a Ctrl-Z.
std::string randomListing(std::mt19937& random, std::size_t size, bool withCtrlZ) {
  static constexpr std::string_view kCharacters = "12-6 x";
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::size_t> length(0, 70);
  std::uniform_int_distribution<std::size_t> character(0, kCharacters.size() - 1);
  std::string text;
  while (text.size() < size) {
    std::string line;
    const std::size_t wanted = percent(random) < 3 ? 256 + length(random) * 4 : length(random);
    while (line.size() < wanted) line += kCharacters[character(random)];
    const int kind = percent(random);
    if (kind < 30) {
      const std::size_t column = kind < 20 ? kDateColumn : kind < 25 ? kDateColumn - 1 : 24;
      if (line.size() < column) line.resize(column, ' ');
      line.replace(column, std::min(kDate.size(), line.size() - column), kDate);
    }
    text += line;
    const int ending = percent(random);
    text += ending < 60 ? "\r\n" : ending < 80 ? "\r" : "\n";
  }
  if (withCtrlZ) text[size / 2 + static_cast<std::size_t>(percent(random))] = '\x1a';
  return text;
}

// Random lines of the given length range, ended by CR LF, CR alone or LF alone.
std::string randomText(std::mt19937& random, std::size_t size, std::size_t maxLine,
                       bool withCtrlZ) {
  std::string text;
  std::uniform_int_distribution<std::size_t> length(0, maxLine);
  std::uniform_int_distribution<int> ending(0, 9);
  while (text.size() < size) {
    text.append(length(random), 'a' + static_cast<char>(text.size() % 26));
    const int kind = ending(random);
    text += kind < 6 ? "\r\n" : kind < 8 ? "\r" : "\n";
  }
  if (withCtrlZ) text[size / 2 + ending(random)] = '\x1a';
  return text;
}

class LineFileScanTest : public ::testing::Test {
 protected:
  void expectSameLines(const std::string& bytes) {
    writeFile("scan.txt", bytes);
    const std::vector<std::string> expected = byReadLine("scan.txt");
    EXPECT_EQ(byForEachLine("scan.txt"), expected);
    EXPECT_EQ(byReadLineView("scan.txt"), expected);
    EXPECT_EQ(byForEachLineWith("scan.txt", kDate, kDateColumn),
              withDate(expected, kDate, kDateColumn));
    const auto total = static_cast<std::int64_t>(expected.size());
    // All of them (a count beyond a block's bytes counts whole blocks), one more than there
    // are, half of them, one.
    constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::max();
    for (const std::int64_t skipped : {kAll, total + 1, total / 2, std::int64_t{1}}) {
      SCOPED_TRACE(testing::Message() << "skipLines(" << skipped << ")");
      const std::int64_t lines = std::min(skipped, total);
      EXPECT_EQ(afterSkipping("scan.txt", skipped, lines),
                std::vector<std::string>(expected.begin() + lines, expected.end()));
    }
  }
  // The lines readLine gives after skipLines(count), which must say it skipped `skipped`.
  std::vector<std::string> afterSkipping(const std::string& path, std::int64_t count,
                                         std::int64_t skipped) {
    LineFile file;
    file.bind(path);
    file.openRead();
    EXPECT_EQ(file.skipLines(count), skipped);
    std::vector<std::string> lines;
    while (!file.atEnd()) lines.push_back(file.readLine().str());
    file.close();
    return lines;
  }
  ScopedTempDir dir_;
};

TEST_F(LineFileScanTest, MatchesReadLineAroundBlockBoundaries) {
  // Something of interest at every offset from 70 bytes before the first boundary to 70
  // after it: a CR whose LF lies in the next block, a lone LF, an LF in front of a CR, a
  // Ctrl-Z, a 300-character line.
  const std::string endings[] = {"\r\n", "\r", "\n", "\n\r", "\r\n\n", "\x1a", "\r\x1a"};
  for (const std::string& ending : endings) {
    for (std::size_t at = kBlock - 70; at <= kBlock + 70; ++at) {
      SCOPED_TRACE(testing::Message()
                   << "ending " << testing::PrintToString(ending) << " at " << at);
      std::string bytes(at, 'x');
      for (std::size_t i = 60; i + 2 < at; i += 61) bytes.replace(i, 2, "\r\n");
      bytes += ending + std::string(300, 'y') + "\r\nlast";
      expectSameLines(bytes);
      if (HasFailure()) return;
    }
  }
}

TEST_F(LineFileScanTest, MatchesReadLineOnRandomListings) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const std::size_t maxLine = round % 4 == 0 ? 400 : 90;
    expectSameLines(randomText(random, 3 * kBlock + round * 977, maxLine, round % 3 == 0));
    if (HasFailure()) return;
  }
}

TEST_F(LineFileScanTest, FindsDatedLinesAroundBlockBoundaries) {
  // A dated line at every offset around the first boundary, after each kind of line end:
  // the date, its line start or the line end before it in the next block, or the block's
  // last byte a CR whose LF comes first in the next one.
  const std::string dated = std::string(kDateColumn, 'N') + std::string(kDate) + " 1 desc";
  for (const std::string ending : {"\r\n", "\r", "\n", "\x1a"}) {
    for (std::size_t at = kBlock - 80; at <= kBlock + 10; ++at) {
      SCOPED_TRACE(testing::Message()
                   << "ending " << testing::PrintToString(ending) << " at " << at);
      std::string bytes(at, 'x');
      for (std::size_t i = 50; i + 2 < at; i += 51) bytes.replace(i, 2, "\r\n");
      bytes += ending + dated + ending + dated + "\r\n" + std::string(kDate);
      expectSameLines(bytes);
      if (HasFailure()) return;
    }
  }
}

TEST_F(LineFileScanTest, FindsDatedLinesOnRandomListings) {
  std::mt19937 random(20261223);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    expectSameLines(randomListing(random, 2 * kBlock + round * 1013, round % 3 == 0));
    if (HasFailure()) return;
  }
}

TEST_F(LineFileScanTest, FindsTheDateAtEveryColumnAndAfterHeaderLines) {
  std::mt19937 random(7);
  const std::string bytes = randomListing(random, kBlock + 5000, false);
  writeFile("scan.txt", bytes);
  const std::vector<std::string> lines = byReadLine("scan.txt");
  for (const std::size_t column : {std::size_t{0}, std::size_t{1}, std::size_t{22}, std::size_t{23},
                                   std::size_t{200}, std::size_t{247}}) {
    for (const std::string_view text : {kDate, std::string_view("1"), std::string_view("16")}) {
      SCOPED_TRACE(testing::Message() << "column " << column << ", text " << text);
      EXPECT_EQ(byForEachLineWith("scan.txt", text, column), withDate(lines, text, column));
    }
  }
  // Lines read one by one first, as the listing scan skips the header's lines.
  for (const std::size_t skipped : {1, 2, 7, 900}) {
    SCOPED_TRACE(testing::Message() << skipped << " lines read first");
    LineFile file;
    file.bind("scan.txt");
    file.openRead();
    for (std::size_t i = 0; i < skipped; ++i) (void)file.readLine();
    std::vector<std::string> found;
    file.forEachLineWith(kDate, kDateColumn,
                         [&](std::string_view line) { found.emplace_back(line); });
    const std::vector<std::string> rest(lines.begin() + static_cast<std::ptrdiff_t>(skipped),
                                        lines.end());
    EXPECT_EQ(found, withDate(rest, kDate, kDateColumn));
  }
}

TEST_F(LineFileScanTest, StopsAtAnEarlyCtrlZAndOnEmptyFiles) {
  for (const std::string bytes : {"", "\x1a",
                                  "\x1a"
                                  "A\r\n",
                                  "A\r\nB\x1a\r\nC", "A\r\n\x1a", "A\nB\x1a\nC"}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    expectSameLines(bytes);
  }
  // A Ctrl-Z within a dated line ends that line and the file; one before a dated line hides it.
  const std::string dated = std::string(kDateColumn, 'N') + std::string(kDate);
  for (const std::string& bytes :
       {dated + " 1\x1a desc\r\n" + dated + "\r\n", dated + "\x1a\r\n" + dated + "\r\n",
        "A\x1a" + dated + "\r\n" + dated + "\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    expectSameLines(bytes);
    EXPECT_LE(byForEachLineWith("scan.txt", kDate, kDateColumn).size(), 1u);
  }
}

}  // namespace
