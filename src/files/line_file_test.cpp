// Line files as the host's files need them: line ends, Ctrl-Z, the 255 cut, lines and numbers
// across the read blocks, the existence probe, and the atomic replacement of written files.
#include "files/line_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "files/file_error.hpp"
#include "support/file_error_code.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

using namespace std::string_literals;

namespace {

// Kept as a string of its own because a hex escape takes in every hex digit that follows: written
// as one literal, "\x1aCD" would be a single oversized escape, not a Ctrl-Z and the text CD.
const std::string kCtrlZ = "\x1a";  // ends a file wherever it stands

// The boundary tests compute their offsets from this value. If it drifts from the size LineFile
// uses, many of them still pass but no longer place anything on a block end.
constexpr std::size_t kBlock = 128 * 1024;  // what LineFile reads per system call

// Reads `path` the way the program's loops do: readLine while not atEnd. Stops after a
// generous number of lines so that an atEnd that never turns true fails instead of hanging.
std::vector<std::string> readAllLines(const std::string& path) {
  // One object does the whole cycle of bind, openRead, reads and close, so a LineFile error
  // anywhere in it leaves as an exception and fails the calling test.
  LineFile file;
  file.bind(path);
  file.openRead();
  std::vector<std::string> lines;
  while (!file.atEnd() && lines.size() < 1000000) lines.push_back(file.readLine().str());
  file.close();
  return lines;
}

// Overwrites IN.TXT in the current directory on each call, so a test may call it many times, but
// must not keep another reader open on that name meanwhile.
std::vector<std::string> linesOf(const std::string& bytes) {
  writeFile("IN.TXT", bytes);
  return readAllLines("IN.TXT");
}

// Characters that differ from their neighbours, so a shifted or repeated piece shows.
std::string pattern(std::size_t length, char first = 'a') {
  // Each character depends on its index alone, so pattern(300) cut at 255 equals pattern(255). The
  // tests use this to state expected cuts. The letters repeat every 26 places: index 25 is 'z' and
  // index 26 is 'a' again.
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(first + i % 26);
  return text;
}

// A first line that fills the file up to `offset`, where the next line starts.
std::string fillerUpTo(std::size_t offset) { return std::string(offset - 2, 'f') + "\r\n"; }

// Holds only for fillers of at least 255 characters before their line end. fillerUpTo(kBlock)
// writes 131070 of them and CR LF, and a reader gets the first 255.
const std::string kFillerLine(255, 'f');  // how a filler line reads back

class LineFileTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so no test sees another's files. The
  // tests use bare relative names and expect listings of "." to show nothing but their own files.
  ScopedTempDir dir_;
};

// ---------------------------------------------------------------------------------------------
// Line ends and Ctrl-Z

struct LinesRow {
  // Goes into the failure trace, since the raw bytes of a row are hard to read in a report.
  const char* name;
  // A std::string and not a char pointer, so that a row can hold NUL bytes; such rows need the s
  // suffix on their literal, or the text ends at the first NUL.
  std::string bytes;
  std::vector<std::string> lines;
};

// A CR takes one directly following LF with it; any other CR or LF ends a line by itself. So
// "A\r\r\nB" is A, an empty line ended by CR LF, and B, while "A\n\rB" also has an empty line,
// between its LF and its CR.
TEST_F(LineFileTest, SplitsLinesAtCrLfCrAndLf) {
  const LinesRow rows[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone", "one\rtwo\r", {"one", "two"}},
      {"LF alone", "one\ntwo\nthree\n", {"one", "two", "three"}},
      {"all three mixed", "a\r\nb\nc\rd\n\ne", {"a", "b", "c", "d", "", "e"}},
      {"CR CR LF", "A\r\r\nB", {"A", "", "B"}},
      {"LF in front of CR", "A\n\rB", {"A", "", "B"}},
      {"only one LF goes with the CR", "A\r\n\nB\r\n", {"A", "", "B"}},
      {"last line without a line end", "one\r\nlast", {"one", "last"}},
      {"empty file", "", {}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"blanks are kept", "  x \t\r\n", {"  x \t"}},
      {"control characters are kept", "a\0b\x1b[1m\x7f\xff\r\n"s, {"a\0b\x1b[1m\x7f\xff"s}},
      {"Ctrl-Z inside a line", "AB" + kCtrlZ + "CD\r\nEF\r\n", {"AB"}},
      {"Ctrl-Z at a line start", "one\r\n\x1atwo\r\n", {"one"}},
      {"Ctrl-Z alone", "\x1a", {}},
      {"Ctrl-Z between CR and LF", "A\r\x1a\nB", {"A"}},
  };
  for (const LinesRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(linesOf(row.bytes), row.lines);
  }
}

// The Ctrl-Z must stay unread: every reading call stops in front of it and reports the end again,
// whatever was called before.
TEST_F(LineFileTest, NeverReadsPastACtrlZ) {
  writeFile("IN.TXT", "12\r\n" + kCtrlZ + "34\r\n56\r\n");
  LineFile file;
  file.bind("IN.TXT");
  file.openRead();
  EXPECT_FALSE(file.atEnd());
  EXPECT_EQ(file.readLine().view(), "12");
  // Three rounds, because a call that consumed the Ctrl-Z would give itself away only in a later
  // call, which would then return 34 or 56.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("read " + std::to_string(i + 1) + " at the Ctrl-Z");
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(file.readLine().view(), "");
    EXPECT_EQ(file.readNumber(), 0);
    file.skipBlanks();
  }
  EXPECT_TRUE(file.atEnd());
  file.close();
}

// Files saved by editors on Windows: a UTF-8 mark at the very start is no part of the first
// line, and a file in UTF-16 is told from plain text before any line is read.
TEST_F(LineFileTest, OpenReadTextSkipsAUtf8MarkAndRefusesUtf16) {
  // Joined to the text with + for the same reason as kCtrlZ: the C of "C:\\PCB" or the B of a line
  // would otherwise become part of the last escape.
  const std::string kMark = "\xEF\xBB\xBF";
  const struct {
    const char* what;
    std::string bytes;
    // The expected result of beginText: true leaves the file open behind a possible mark, false
    // means the text was refused and the file closed.
    bool plain;
    std::vector<std::string> lines;  // when plain
    std::int32_t number;             // read after the lines, when plain
  } rows[] = {
      {"plain text", "C:\\PCB\r\n7\r\n", true, {"C:\\PCB"}, 7},
      {"a UTF-8 mark", kMark + "C:\\PCB\r\n7\r\n", true, {"C:\\PCB"}, 7},
      {"a UTF-8 mark in front of a number", kMark + "0\r\n", true, {}, 0},
      {"a UTF-8 mark only", kMark, true, {}, 0},
      {"a mark not at the start stays", "A\r\n" + kMark + "B\r\n", true, {"A", kMark + "B"}, 0},
      {"an empty file", "", true, {}, 0},
      {"a Ctrl-Z first", kCtrlZ + "\0\0", true, {}, 0},
      {"a NUL on the second line only", "A\r\nB\0\r\n"s, true, {"A", "B"s + '\0'}, 0},
      {"UTF-16 little-endian with its mark",
       "\xFF\xFE"
       "0\0\r\0\n\0"s,
       false,
       {},
       0},
      {"UTF-16 big-endian with its mark",
       "\xFE\xFF\0"
       "0\0\r\0\n"s,
       false,
       {},
       0},
      {"UTF-16 without a mark", "0\0\r\0\n\0"s, false, {}, 0},
      {"UTF-16 without a mark, first line empty",
       "\r\0\n\0"
       "5\0"s,
       false,
       {},
       0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    writeFile("IN.TXT", row.bytes);
    LineFile file;
    file.bind("IN.TXT");
    file.openRead();
    // beginText is called right after openRead, before any line is read. This is an ASSERT because
    // the two branches below expect different states of the file, open or closed.
    ASSERT_EQ(file.beginText(), row.plain);
    if (!row.plain) {
      // Closed: it opens again, from its first byte.
      file.openRead();
      // The comparison covers the raw bytes, a UTF-16 mark included, so it shows that the refused
      // attempt left neither a skipped byte nor an old position behind.
      EXPECT_TRUE(file.holdsExactly(row.bytes));
      file.close();
      continue;
    }
    for (const std::string& line : row.lines) EXPECT_EQ(file.readLine().str(), line);
    // Rows with nothing left after their lines expect 0, which is what readNumber gives at the end
    // of a file.
    EXPECT_EQ(file.readNumber(), row.number);
    EXPECT_TRUE(file.atEnd());
    file.close();
  }
}

// The physical end behaves like a Ctrl-Z: further reads give empty text without an error, so only
// atEnd tells an empty line from the end of the file.
TEST_F(LineFileTest, ReadsEmptyTextAfterThePhysicalEnd) {
  writeFile("IN.TXT", "last");
  LineFile file;
  file.bind("IN.TXT");
  file.openRead();
  EXPECT_EQ(file.readLine().view(), "last");
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(file.readLine().view(), "");
  }
  file.close();
}

struct AtEndRow {
  const char* name;
  std::string bytes;
  // False as soon as one byte other than Ctrl-Z follows the first line end, even if it is only a
  // blank or another line end.
  bool atEndAfterFirstLine;
};

// A loop on atEnd therefore runs once more for trailing blanks: "12\r\n  " still has a line of two
// blanks to give. Code that wants to ignore them has to call skipBlanks first.
TEST_F(LineFileTest, AtEndSkipsNothing) {
  const AtEndRow rows[] = {
      {"12 CR LF Ctrl-Z", "12\r\n\x1a", true}, {"12 CR LF", "12\r\n", true},
      {"12 CR LF CR LF", "12\r\n\r\n", false}, {"12 CR LF blanks", "12\r\n  ", false},
      {"12 CR LF LF", "12\r\n\n", false},      {"12 without a line end", "12", true},
  };
  for (const AtEndRow& row : rows) {
    SCOPED_TRACE(row.name);
    writeFile("IN.TXT", row.bytes);
    LineFile file;
    file.bind("IN.TXT");
    file.openRead();
    EXPECT_EQ(file.readLine().view(), "12");
    EXPECT_EQ(file.atEnd(), row.atEndAfterFirstLine);
    file.close();
  }
}

TEST_F(LineFileTest, CutsLongLinesAt255AndSkipsTheirRest) {
  // 254, 255 and 256 surround the cut; 255 is the longest line that comes back whole. Length 0
  // must still give an empty line and not be dropped.
  for (const std::size_t length : {0u, 1u, 254u, 255u, 256u, 300u, 1000u}) {
    SCOPED_TRACE("line of " + std::to_string(length));
    const std::string line = pattern(length);
    EXPECT_EQ(linesOf(line + "\r\nnext\r\n"),
              (std::vector<std::string>{line.substr(0, 255), "next"}));
    // The same with a lone CR and an unfinished last line: skipping the rest of a long line must
    // stop at the CR and leave "next" alone.
    EXPECT_EQ(linesOf(line + "\rnext"), (std::vector<std::string>{line.substr(0, 255), "next"}));
  }
  // The rest of a long line ends at a Ctrl-Z as well, which stays in place.
  std::string stopped = pattern(300);
  // Index 280 lies in the part that is skipped, past the 255 characters kept. If the skipping ran
  // over the Ctrl-Z, "hidden" would come back as a second line.
  stopped[280] = '\x1a';
  EXPECT_EQ(linesOf(stopped + "\r\nhidden\r\n"), std::vector<std::string>{pattern(255)});
  // The skipped rest of a line may hold anything but CR, LF and Ctrl-Z.
  EXPECT_EQ(linesOf(pattern(255) + "\t\0tail\r\nnext"s),
            (std::vector<std::string>{pattern(255), "next"}));
  EXPECT_EQ(linesOf(pattern(300) + "\nnext"), (std::vector<std::string>{pattern(255), "next"}));
}

TEST_F(LineFileTest, OpeningAgainStartsFromTheBeginning) {
  writeFile("IN.TXT", "one\r\ntwo\r\n");
  LineFile file;
  file.bind("IN.TXT");
  file.openRead();
  EXPECT_EQ(file.readLine().view(), "one");
  // No close in between: opening an open file again must also drop what was already buffered, or
  // the next line would be "two".
  file.openRead();
  EXPECT_EQ(file.readLine().view(), "one");
  EXPECT_EQ(file.readLine().view(), "two");
  file.close();
}

// ---------------------------------------------------------------------------------------------
// The read blocks: nothing may depend on where a block ends.

TEST_F(LineFileTest, ReadsLinesThatCrossABlockBoundary) {
  // Where a 300-character line starts, relative to the end of the first block.
  for (const std::size_t start :
       {kBlock - 300, kBlock - 270, kBlock - 255, kBlock - 100, kBlock - 1, kBlock, kBlock + 1}) {
    // The offsets are made signed before the subtraction; in std::size_t a start before the block
    // end would wrap round to a huge number.
    SCOPED_TRACE("line starting at block end " +
                 std::to_string(static_cast<long>(start) - static_cast<long>(kBlock)));
    // Each start puts the block end in another part of the line. At kBlock - 300 it falls between
    // the text and its CR, at kBlock - 270 in the skipped rest, at kBlock - 255 exactly at the
    // cut, and at kBlock - 100 inside the part that is kept.
    const std::string line = pattern(300);
    EXPECT_EQ(linesOf(fillerUpTo(start) + line + "\r\nafter\r\n"),
              (std::vector<std::string>{kFillerLine, line.substr(0, 255), "after"}));
  }
  // A line short enough to be kept whole, with 100 characters on each side of the block end, so
  // both halves must be joined without a loss or a repeat.
  const std::string shortLine = pattern(200);
  EXPECT_EQ(linesOf(fillerUpTo(kBlock - 100) + shortLine + "\r\nafter\r\n"),
            (std::vector<std::string>{kFillerLine, shortLine, "after"}));
}

TEST_F(LineFileTest, JoinsACrAndAnLfOnEitherSideOfABlockBoundary) {
  // The CR is the last byte of the first block, the LF the first of the second.
  const std::string filler(kBlock - 1, 'f');
  // With the CR at index kBlock - 1, the reader has to fetch the next block before it can know
  // whether an LF belongs to it. An LF missed there would show up as an extra empty line.
  EXPECT_EQ(linesOf(filler + "\r\nnext\r\n"), (std::vector<std::string>{kFillerLine, "next"}));
  EXPECT_EQ(linesOf(filler + "\r\r\nnext"), (std::vector<std::string>{kFillerLine, "", "next"}));
  // The look into the next block for an LF finds a Ctrl-Z instead, which must be left in place as
  // the end of the file.
  EXPECT_EQ(linesOf(filler + "\r" + kCtrlZ + "hidden"), std::vector<std::string>{kFillerLine});
  EXPECT_EQ(linesOf(filler + "\r"), std::vector<std::string>{kFillerLine});
  // A lone LF on either side of the boundary ends its line on its own.
  EXPECT_EQ(linesOf(filler + "\n\nnext"), (std::vector<std::string>{kFillerLine, "", "next"}));
  EXPECT_EQ(linesOf(filler + "\n\rnext"), (std::vector<std::string>{kFillerLine, "", "next"}));
  // The CR ends the first block exactly and the file with it.
  EXPECT_EQ(linesOf(std::string(kBlock - 1, 'f') + "\r"), std::vector<std::string>{kFillerLine});
}

TEST_F(LineFileTest, StopsAtACtrlZRightAfterABlockBoundary) {
  EXPECT_EQ(linesOf(fillerUpTo(kBlock) + kCtrlZ + "hidden\r\n"),
            std::vector<std::string>{kFillerLine});
  // Here the first block has no line end at all: the skipping of the long line goes on into the
  // second block and must stop at its very first byte.
  EXPECT_EQ(linesOf(std::string(kBlock, 'f') + kCtrlZ + "hidden\r\n"),
            std::vector<std::string>{kFillerLine});
  // A line of exactly 255 characters that ends at the block boundary, a Ctrl-Z behind it.
  EXPECT_EQ(linesOf(fillerUpTo(kBlock - 255) + pattern(255) + kCtrlZ + "hidden"),
            (std::vector<std::string>{kFillerLine, pattern(255)}));
}

TEST_F(LineFileTest, ReadsNumbersThatCrossABlockBoundary) {
  // The digits straddle the first boundary; the blanks in front of 77 straddle the second.
  writeFile("IN.TXT", fillerUpTo(kBlock - 3) + "12345 junk\r\nnext\r\n" +
                          std::string(kBlock - 27, 'g') + "\r\n" + std::string(20, ' ') +
                          "\r\n 77\r\n");
  LineFile file;
  file.bind("IN.TXT");
  file.openRead();
  EXPECT_EQ(file.readLine().view(), kFillerLine);
  // The number starts three bytes before the block end, so 123 is in the first block and 45 in the
  // second. Converting too early would give 123.
  EXPECT_EQ(file.readNumber(), 12345);
  EXPECT_EQ(file.readLine().view(), "next");
  EXPECT_EQ(file.readLine().view(), std::string(255, 'g'));
  // The g line and its line end stop 10 bytes before the second block end, so 10 of the 20 blanks
  // lie on each side of it. The skipping then crosses one more line end to reach 77.
  EXPECT_EQ(file.readNumber(), 77);
  EXPECT_TRUE(file.atEnd());
  file.close();
}

TEST_F(LineFileTest, ReadsABigFileLineByLine) {
  std::string bytes;
  std::vector<std::string> expected;
  // The 17 bytes past the fifth block make sure that the file does not end on a block end.
  for (int i = 0; bytes.size() < 5 * kBlock + 17; ++i) {
    // The number in front makes each line unique, so a lost or doubled line shows. The changing
    // lengths move the line ends to many different places relative to the blocks.
    const std::string line = std::to_string(i) + pattern(static_cast<std::size_t>(i % 300));
    bytes += line + (i % 3 == 0 ? "\r" : "\r\n");
    // The pattern can have 299 characters and the number comes on top, so some of these lines are
    // cut as well.
    expected.push_back(line.substr(0, 255));
  }
  EXPECT_EQ(linesOf(bytes), expected);
}

// ---------------------------------------------------------------------------------------------
// readNumber

TEST_F(LineFileTest, ReadNumberSkipsBlanksAcrossLinesAndTheRestOfItsLine) {
  writeFile("IN.TXT",
            "\r\n  \t\r\n 42 junk\t more \r\n"
            "  7  \r\n"
            "-$10\r\n"
            "8 lines\x1a");
  LineFile file;
  file.bind("IN.TXT");
  file.openRead();
  // Two blank lines are skipped to find 42. The rest of its line is consumed too, but stays
  // available from textAfterNumber with the blanks at both ends removed and the inner tab kept.
  EXPECT_EQ(file.readNumber(), 42);
  EXPECT_EQ(file.textAfterNumber(), "junk\t more");
  EXPECT_EQ(file.readNumber(), 7);
  EXPECT_EQ(file.textAfterNumber(), "");
  EXPECT_EQ(file.readLine().view(), "-$10");  // the rest of "  7  " and its line end were skipped
  EXPECT_EQ(file.readNumber(), 8);
  EXPECT_EQ(file.textAfterNumber(), "lines");  // up to the Ctrl-Z
  EXPECT_TRUE(file.atEnd());
  // A read at the end also clears the text of the number before it; otherwise "lines" would still
  // be reported.
  EXPECT_EQ(file.readNumber(), 0);
  EXPECT_EQ(file.textAfterNumber(), "");
  file.close();

  writeFile("IN.TXT", "42 junk\r\nnext\r\n");
  // The binding outlives close, so the same object opens the rewritten file without another bind.
  file.openRead();
  EXPECT_EQ(file.readNumber(), 42);
  EXPECT_EQ(file.readLine().view(), "next");
  file.close();
}

// Characters past the 32nd are neither converted nor checked, but they are still skipped with the
// rest of the line. Thirty zeros and "1234" make 34 characters; the first 32 end in "12", so the
// result is 12. A minus sign counts as one of the 32.
TEST_F(LineFileTest, ReadNumberConvertsTheFirst32CharactersOfItsRun) {
  struct Row {
    std::string run;
    std::int32_t expected;
  };
  const Row rows[] = {
      {std::string(30, '0') + "12", 12},
      {std::string(30, '0') + "1234", 12},  // "34" lies beyond the 32 characters
      {std::string(31, '0') + "5X", 5},     // so does the letter
      {std::string(32, '0') + "junk!", 0},
      {"-" + std::string(29, '0') + "12" + "9", -12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("run " + row.run);
    writeFile("IN.TXT", row.run + " more\r\nnext\r\n");
    LineFile file;
    file.bind("IN.TXT");
    file.openRead();
    EXPECT_EQ(file.readNumber(), row.expected);
    EXPECT_EQ(file.readLine().view(), "next");
    file.close();
  }
}

// 2147483648 and -2147483649 are each one step outside the 32-bit range and must fail rather than
// wrap. The 33 nines stay far too large after the cut to 32 characters.
TEST_F(LineFileTest, ReadNumberFailsWith106OnAnInvalidNumber) {
  const std::string runs[] = {"7A",
                              "-",
                              "+",
                              "$",
                              "$G",
                              "12K",
                              "2147483648",
                              "-2147483649",
                              "$100000000",
                              "1.5",
                              "7\xe9",
                              "*",
                              std::string(33, '9')};
  for (const std::string& run : runs) {
    SCOPED_TRACE("run " + run);
    writeFile("NUMBERS.TXT", "  " + run + "  \r\n");
    LineFile file;
    file.bind("NUMBERS.TXT");
    file.openRead();
    try {
      file.readNumber();
      // Reached only if readNumber returns. The failure is recorded without an exception, so the
      // handler below does not take it for the expected error.
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      EXPECT_EQ(error.code(), 106);
      EXPECT_EQ(error.path(), "NUMBERS.TXT");
    }
  }
}

TEST_F(LineFileTest, TheInvalidNumberReportNamesItsTextAndLine) {
  const struct {
    const char* what;
    std::string bytes;
    int linesRead;  // readLine calls before the numbers
    // Quotes at most the 32 characters that are converted: a run of 40 z is shown as 32. In the
    // last row, 70000 CR LF pairs behind one blank put a CR on the odd index 131071, the last of
    // the first block, and its LF in the next; counting them as two would raise the line number.
    const char* message;
  } rows[] = {
      {"third line", "0\r\n1\r\nabc\r\n", 0,
       "error 106: invalid number \"abc\" on line 3 of NOVLST.CNF"},
      {"after blank lines", "\r\n\r\n  \t\r\n 7x 0\r\n", 0,
       "error 106: invalid number \"7x\" on line 4 of NOVLST.CNF"},
      {"lines ended by LF", "1\n2\n\n-\n", 0,
       "error 106: invalid number \"-\" on line 4 of NOVLST.CNF"},
      {"lines ended by CR", "1\r\r2\r$G\r", 0,
       "error 106: invalid number \"$G\" on line 4 of NOVLST.CNF"},
      {"a CR, then a CR LF", "1\r\r\n12K\r\n", 0,
       "error 106: invalid number \"12K\" on line 3 of NOVLST.CNF"},
      {"after lines read whole", "a\r\nb\nc\rd\r\ne\r\nx5\r\n", 5,
       "error 106: invalid number \"x5\" on line 6 of NOVLST.CNF"},
      {"a run longer than the part converted", "1\r\n" + std::string(40, 'z') + "\r\n", 0,
       "error 106: invalid number \"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\" on line 2 of NOVLST.CNF"},
      // Blank lines across a block boundary, with the boundary between a CR and its LF.
      {"beyond the first block", " " + crlf(std::vector<std::string>(70000)) + "bad", 0,
       "error 106: invalid number \"bad\" on line 70001 of NOVLST.CNF"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    writeFile("NOVLST.CNF", row.bytes);
    LineFile file;
    file.bind("NOVLST.CNF");
    file.openRead();
    for (int i = 0; i < row.linesRead; ++i) (void)file.readLine();
    try {
      while (!file.atEnd()) (void)file.readNumber();
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      EXPECT_EQ(error.code(), 106);
      EXPECT_EQ(std::string(error.what()), row.message);
    }
  }
}

// Zero is no proof that a number was there. A caller that must tell a real 0 from the end has to
// ask atEnd, and trailing blanks make that answer false until they are skipped.
TEST_F(LineFileTest, ReadNumberGivesZeroAtTheEnd) {
  const std::string files[] = {"", "   ", "\r\n \t\r\n\r\n", kCtrlZ + "42\r\n", "  \r\n \x1a 42"};
  for (const std::string& bytes : files) {
    SCOPED_TRACE("file of " + std::to_string(bytes.size()) + " bytes");
    writeFile("IN.TXT", bytes);
    LineFile file;
    file.bind("IN.TXT");
    file.openRead();
    EXPECT_EQ(file.readNumber(), 0);
    EXPECT_TRUE(file.atEnd());
    file.close();
  }
}

TEST_F(LineFileTest, HoldsExactlyComparesTheWholeFileWhateverWasReadOfIt) {
  writeFile("small", "one\r\ntwo\r\n");
  LineFile file;
  file.bind("small");
  // Without an open file the answer is a plain false, not an error.
  EXPECT_FALSE(file.holdsExactly("one\r\ntwo\r\n")) << "nothing open";
  file.openRead();
  EXPECT_TRUE(file.holdsExactly("one\r\ntwo\r\n")) << "before the first read";
  EXPECT_EQ(file.readLine().str(), "one");
  EXPECT_TRUE(file.holdsExactly("one\r\ntwo\r\n")) << "after a line";
  // The bytes are compared, not the lines: an added Ctrl-Z, other line ends or a mere beginning of
  // the content all count as different.
  EXPECT_FALSE(file.holdsExactly("one\r\ntwo\r\n\x1a"));
  EXPECT_FALSE(file.holdsExactly("one\ntwo\n"));
  EXPECT_FALSE(file.holdsExactly("one\r\n"));
  EXPECT_EQ(file.readLine().str(), "two") << "the comparison moved nothing";
  file.close();
  EXPECT_FALSE(file.holdsExactly("one\r\ntwo\r\n")) << "closed";

  writeFile("empty", "");
  file.bind("empty");
  file.openRead();
  EXPECT_TRUE(file.holdsExactly(""));
  file.close();

  // A file past one block is never whole in it: it reads as holding other bytes.
  const std::string big(kBlock + 1, 'x');
  writeFile("big", big);
  file.bind("big");
  file.openRead();
  // False although the bytes are equal. Only true is proof; a caller has to treat false as
  // "perhaps different".
  EXPECT_FALSE(file.holdsExactly(big));
  file.close();
}

// Other control characters count as blanks too, as the \x01 shows. Ctrl-Z has the code 26 and is
// below the limit as well, yet it must stop the skipping, or the z behind it would be read.
TEST_F(LineFileTest, SkipBlanksStopsAtTheFirstCharacterAbove32) {
  writeFile("IN.TXT", " \t\r\n\x01\r\n  x y\r\n   \x1a z");
  LineFile file;
  file.bind("IN.TXT");
  file.openRead();
  file.skipBlanks();
  EXPECT_EQ(file.readLine().view(), "x y");
  file.skipBlanks();
  EXPECT_TRUE(file.atEnd());
  file.close();
}

// ---------------------------------------------------------------------------------------------
// probe and opening

TEST_F(LineFileTest, ProbeFindsOnlyFilesThatCanBeRead) {
  writeFile("A", "x\r\n");
  writeFile("EMPTY", "");
  writeFile("READONLY", "x\r\n");
  // No write permission for anyone: the probe may ask for reading only.
  std::filesystem::permissions("READONLY", std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
  std::filesystem::create_directory("SUB");
  // The paths with a NUL would name the existing file A if they were cut at the NUL, as a C string
  // is; they must count as missing instead.
  const struct {
    std::string path;
    bool present;
  } rows[] = {
      {"A", true},      {"EMPTY", true}, {"READONLY", true}, {"MISSING", false},
      {"SUB", false},   {"SUB/", false}, {"", false},        {"A\0"s, false},
      {"A\0B"s, false}, {"A/B", false},  {".", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("path \"" + row.path + "\"");
    LineFile file;
    file.bind(row.path);
    // Stands for an error left by earlier code. The probe has to keep it, neither replacing it
    // with the code of its own failed attempt nor resetting it to 0.
    errno = EMLINK;
    EXPECT_EQ(file.probe(), row.present);
    EXPECT_EQ(errno, EMLINK) << "the probe left an error behind";
    EXPECT_EQ(file.path(), row.path);
  }
}

TEST_F(LineFileTest, ProbeLeavesTheFileClosedAndBound) {
  writeFile("A", "first\r\n");
  LineFile file;
  file.bind("A");
  EXPECT_TRUE(file.probe());
  // A second probe gives the same answer, and the openRead below still starts at the first byte
  // without a new bind.
  EXPECT_TRUE(file.probe());
  file.openRead();
  EXPECT_EQ(file.readLine().view(), "first");
  file.close();
}

TEST_F(LineFileTest, OpenReadFailsWithTheSystemsCode) {
  writeFile("A", "x\r\n");
  // A exists, so "A\0" would open it if the path were cut at the NUL. A/B gives ENOTDIR and not
  // ENOENT because A is a regular file, not a directory.
  const struct {
    std::string path;
    int code;
  } rows[] = {
      {"MISSING", ENOENT},
      {"", ENOENT},
      {"A\0"s, ENOENT},
      {"A/B", ENOTDIR},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("path \"" + row.path + "\"");
    LineFile file;
    file.bind(row.path);
    EXPECT_EQ(errorCodeOf([&] { file.openRead(); }), row.code);
  }
  // A directory opens, but it is no text file: reading it fails.
  std::filesystem::create_directory("SUB");
  LineFile directory;
  directory.bind("SUB");
  // Both calls share one lambda, so the check holds whether the system refuses at the opening or
  // at the first read.
  EXPECT_EQ(errorCodeOf([&] {
              directory.openRead();
              directory.readLine();
            }),
            EISDIR);
}

TEST_F(LineFileTest, UsesAPathWholeWithoutTrailingBlanks) {
  // Well past 79 characters, as paths on Linux often are; blanks inside the path stay.
  std::filesystem::create_directory(pattern(120, 'A'));
  // 223 characters in all: 120 for the directory, the slash, and 102 for the name.
  const std::string path = pattern(120, 'A') + "/" + pattern(100, 'a') + " x";
  writeFile(path, "content\r\n");
  // Only blanks and tabs at the end are removed. A path of nothing else becomes empty, and leading
  // ones are part of the name.
  const struct {
    std::string bound;
    std::string path;
  } rows[] = {
      {path, path},
      {path + "  \t \t", path},
      {" \t ", ""},
      {" lead", " lead"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("path \"" + row.bound + "\"");
    LineFile file;
    file.bind(row.bound);
    EXPECT_EQ(file.path(), row.path);
  }
  LineFile file;
  file.bind(path + " \t");
  EXPECT_TRUE(file.probe());
  file.openRead();
  EXPECT_EQ(file.readLine().view(), "content");
  file.close();

  LineFile written;
  // Trimming stops at the Z, so this names a second file whose name begins with that of the first.
  // The listing below must show both, which a path cut short would not give.
  written.bind(path + "YZ\t ");
  written.openWrite();
  written.writeLine("new");
  written.close();
  EXPECT_EQ(readFile(path + "YZ"), "new\r\n");
  EXPECT_EQ(listDirectory(pattern(120, 'A')),
            pattern(100, 'a') + " x " + pattern(100, 'a') + " xYZ ");
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST_F(LineFileTest, WritesLinesWithCrLfAndPlainNumbers) {
  // Longer than some partial overwrite would cover, so a leftover tail of the old content would
  // show in the comparison.
  writeFile("OUT.TXT", "an older and longer content\r\n");
  LineFile file;
  file.bind("OUT.TXT");
  file.openWrite();
  file.writeLine("abc");
  file.writeLine();
  file.writeText("x");
  file.writeText("");
  // The smallest value has no positive counterpart in 32 bits, so a conversion that negates first
  // would go wrong here.
  file.writeNumber(std::numeric_limits<std::int32_t>::min());
  file.writeLine();
  file.writeNumber(std::numeric_limits<std::int32_t>::max());
  // Numbers get no separator: the largest value, 0 and -7 run together as 21474836470-7 until the
  // next line end.
  file.writeNumber(0);
  file.writeNumber(-7);
  file.writeLine("");
  file.writeLine("a\nb\x1a");  // written as given
  file.close();
  EXPECT_EQ(readFile("OUT.TXT"), "abc\r\n\r\nx-2147483648\r\n21474836470-7\r\na\nb\x1a\r\n");
}

TEST_F(LineFileTest, WritesMoreThanOneBlock) {
  std::string expected;
  LineFile file;
  file.bind("OUT.TXT");
  file.openWrite();
  // Ends past three full blocks, so the test covers blocks written along the way as well as the
  // remainder that close has to write.
  for (int i = 0; expected.size() < 3 * kBlock + 5; ++i) {
    const std::string line = std::to_string(i) + pattern(static_cast<std::size_t>(i % 200));
    file.writeLine(line);
    expected += line + "\r\n";
  }
  file.close();
  EXPECT_EQ(readFile("OUT.TXT"), expected);
}

TEST_F(LineFileTest, ReplacesTheFileOnlyWhenClosed) {
  writeFile("OUT.TXT", "old\r\n");
  LineFile file;
  file.bind("OUT.TXT");
  file.openWrite();
  file.writeLine(std::string(kBlock, 'n'));  // more than the buffer holds
  EXPECT_EQ(readFile("OUT.TXT"), "old\r\n") << "the old version must stay until close";
  const std::string during = listDirectory(".");
  // rfind with position 0 can match only at the very start, so this tests for a prefix. The new
  // content grows under a dotted name beside the target, and the last listing shows that close
  // leaves no such file.
  EXPECT_EQ(during.rfind(".OUT.TXT.novlst-", 0), 0u) << during;
  file.close();
  EXPECT_EQ(readFile("OUT.TXT"), std::string(kBlock, 'n') + "\r\n");
  EXPECT_EQ(listDirectory("."), "OUT.TXT ");
}

TEST_F(LineFileTest, OpeningAnotherWayClosesTheWrittenFileFirst) {
  LineFile file;
  file.bind("OUT.TXT");
  file.openWrite();
  file.writeLine("first");
  // Opening for reading completes the pending write as close would, which is why "first" can be
  // read at once.
  file.openRead();
  EXPECT_EQ(file.readLine().view(), "first");
  file.openWrite();
  file.writeLine("second");
  // This puts "second" in place and starts a new, empty version; the close then replaces the file
  // with that one, so it ends up empty.
  file.openWrite();
  file.close();
  EXPECT_EQ(readFile("OUT.TXT"), "");
  EXPECT_EQ(listDirectory("."), "OUT.TXT ");
}

TEST_F(LineFileTest, LeavesADirectoryAtTheTargetPathAlone) {
  std::filesystem::create_directory("OUT.TXT");
  LineFile file;
  file.bind("OUT.TXT");
  // The error comes from openWrite itself, before anything is written, and the listings show that
  // no temporary file stays behind in or beside the directory.
  EXPECT_EQ(errorCodeOf([&] { file.openWrite(); }), EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory("OUT.TXT"));
  EXPECT_EQ(listDirectory("OUT.TXT"), "");
  EXPECT_EQ(listDirectory("."), "OUT.TXT ");
}

TEST_F(LineFileTest, FailsToCreateInAMissingDirectory) {
  LineFile file;
  file.bind("NOWHERE/OUT.TXT");
  EXPECT_EQ(errorCodeOf([&] { file.openWrite(); }), ENOENT);
  LineFile empty;
  empty.bind("");
  EXPECT_EQ(errorCodeOf([&] { empty.openWrite(); }), ENOENT);
  // The failed openings must not create the missing directory or leave a file in the current one.
  EXPECT_EQ(listDirectory("."), "");
}

// Only close or another opening puts the new version in place. A LineFile destroyed while writing,
// for instance as an exception passes, drops its work and keeps the old file.
TEST_F(LineFileTest, ThrowsAwayWhatADestroyedFileWrote) {
  writeFile("OUT.TXT", "old\r\n");
  {
    LineFile file;
    file.bind("OUT.TXT");
    file.openWrite();
    file.writeLine("new");
  }
  EXPECT_EQ(readFile("OUT.TXT"), "old\r\n");
  {
    LineFile file;
    file.bind("OUT.TXT");
    file.openWrite();
    file.writeLine(std::string(3 * kBlock, 'n'));  // part of it reached the disk
  }
  EXPECT_EQ(readFile("OUT.TXT"), "old\r\n");
  {
    LineFile file;
    file.bind("NEW.TXT");
    file.openWrite();
    file.writeLine("new");
  }
  // Covers all three blocks above: NEW.TXT was not created, and no temporary file is left, even
  // from the write that had outgrown the buffer.
  EXPECT_EQ(listDirectory("."), "OUT.TXT ");
}

}  // namespace
