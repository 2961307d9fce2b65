// forEachLine and readLineView hand out views into the read block instead of copies; these
// tests hold them to exactly the lines readLine gives, on contents built to put line ends,
// LFs and Ctrl-Zs on both sides of the 128 KiB block boundaries.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/line_file.hpp"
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

TEST_F(LineFileScanTest, StopsAtAnEarlyCtrlZAndOnEmptyFiles) {
  for (const std::string bytes : {"", "\x1a",
                                  "\x1a"
                                  "A\r\n",
                                  "A\r\nB\x1a\r\nC", "A\r\n\x1a", "A\nB\x1a\nC"}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    expectSameLines(bytes);
  }
}

}  // namespace
