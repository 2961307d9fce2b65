/*
 * Feeds raw bulletin bytes to decodeBulletin and compares the lines it returns with a short
 * written form. Each test hands a table to checkRows, which decodes a row and passes the result
 * through notation, so an expected value shows line breaks, run borders and attributes in one
 * string. The tables cover colour codes, pauses, line ends, characters and tabs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "view/bulletin_decoder.hpp"

namespace {

// The decoded lines in a compact notation: each run as "{AA}text" with its attribute in hex,
// a pause line as "<pause>", every line followed by "\n".
std::string notation(const std::vector<DisplayLine>& lines) {
  std::string out;
  for (const DisplayLine& line : lines) {
    if (line.pause) {
      // A pause line carries no runs of its own; text around the code belongs to the neighbouring
      // lines.
      EXPECT_TRUE(line.runs.empty());
      out += "<pause>";
    }
    for (const Run& run : line.runs) {
      // An empty run would mean that a colour code left a trace without any text to colour.
      EXPECT_FALSE(run.text.empty());
      // Two hexadecimal digits in braces and the closing NUL need five bytes.
      char code[8];
      std::snprintf(code, sizeof code, "{%02X}", run.attribute);
      out += code + run.text;
    }
    // Written for empty lines too, so "\n\n" in an expected value shows a line without runs.
    out += '\n';
  }
  return out;
}

// The bytes are a std::string and not a C string, so a row can hold a NUL when it gives the
// length.
struct Row {
  const char* name;
  std::string bytes;
  std::string expected;
};

void checkRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(notation(decodeBulletin(row.bytes)), row.expected);
  }
}

// The first digit is the background and the second the foreground: in "@X1EHi" the attribute 1E
// applies from the H on. A run starts only when text follows, so a code at the end adds nothing,
// and equal attributes share one run.
TEST(DecoderTest, ColourCodesSetTheAttribute) {
  checkRows({
      {"no code yet: light grey on black", "Hi", "{07}Hi\n"},
      {"background first, foreground second", "@X1EHi", "{1E}Hi\n"},
      {"small hexadecimal digits", "@X1eHi@Xa0!", "{1E}Hi{A0}!\n"},
      {"blinking and bright", "@X8FA@XF0B@X0CC", "{8F}A{F0}B{0C}C\n"},
      {"inside a word", "A@X4FB", "{07}A{4F}B\n"},
      {"the last of several codes counts", "@X1E@X2AHi", "{2A}Hi\n"},
      {"a code changing nothing merges the runs", "@X1EA@X1EB", "{1E}AB\n"},
      {"the colour carries across lines", "@X1EA\r\nB\r\n", "{1E}A\n{1E}B\n"},
      {"a code with nothing behind it shows nothing", "A@X1E", "{07}A\n"},
      {"a line of codes only is an empty line", "A\r\n@X1E\r\nB", "{07}A\n\n{1E}B\n"},
  });
}

// There is one saved colour and not a stack. In "@X1E@X00@X2A@X00@X4FA@XFFB" the second save
// replaces 1E by 2A, so B comes out as 2A. Restoring does not use the value up, and before the
// first save it is 07.
TEST(DecoderTest, X00SavesAndXffRestores) {
  checkRows({
      {"save keeps the colour in force", "@X1EA@X00B@X4FC@XFFD", "{1E}AB{4F}C{1E}D\n"},
      {"restore without a save gives light grey on black", "@X4FA@XFFB", "{4F}A{07}B\n"},
      {"save with small digits too", "@X1E@X00@X4FA@Xffb", "{4F}A{1E}b\n"},
      {"the later save counts", "@X1E@X00@X2A@X00@X4FA@XFFB", "{4F}A{2A}B\n"},
      {"a save is restored as often as asked", "@X1E@X00@X4FA@XFFB@X2AC@XFFD",
       "{4F}A{1E}B{2A}C{1E}D\n"},
      {"the saved colour outlives the line", "@X1E@X00\r\n@X4FA\r\n@XFFB", "\n{4F}A\n{1E}B\n"},
  });
}

// A failed match gives its characters back as text and swallows nothing behind them. In "@@X1EA"
// the first at sign is text and the second still starts a code; in "@X1\r\nA" the line end keeps
// its effect.
TEST(DecoderTest, WhatIsNoColourCodeShowsAsItStands) {
  checkRows({
      {"a digit that is no hexadecimal digit", "@X0G", "{07}@X0G\n"},
      {"one digit at the end", "@X1", "{07}@X1\n"},
      {"one digit before a line end", "@X1\r\nA", "{07}@X1\n{07}A\n"},
      {"letters", "@XYZ", "{07}@XYZ\n"},
      {"a small x", "@x1EA", "{07}@x1EA\n"},
      {"a space inside", "@X 1E", "{07}@X 1E\n"},
      {"an at sign in front of a code", "@@X1EA", "{07}@{1E}A\n"},
      {"a bare @X after a code", "@X1E@X", "{1E}@X\n"},
      {"other host codes", "Hi @USER@, @FIRST@!", "{07}Hi @USER@, @FIRST@!\n"},
      {"a small wait", "@wait@", "{07}@wait@\n"},
      {"a wait without its closing at sign", "@WAIT", "{07}@WAIT\n"},
      {"one hexadecimal digit, then none", "sysop@Xenon.example", "{07}sysop@Xenon.example\n"},
  });
}

// The code ends the line before it, if that holds text, and takes the line end right behind it
// along. So "ab@WAIT@\r\ncd" gives three lines, not four, while a second line end there makes an
// empty line.
TEST(DecoderTest, WaitCodeIsAPauseLineOfItsOwn) {
  checkRows({
      {"alone on its line", "A\r\n@WAIT@\r\nB\r\n", "{07}A\n<pause>\n{07}B\n"},
      {"at the end without a line end", "A\r\n@WAIT@", "{07}A\n<pause>\n"},
      {"an empty line before it stays", "A\r\n\r\n@WAIT@\r\n", "{07}A\n\n<pause>\n"},
      {"an empty line after it stays", "@WAIT@\r\n\r\nB", "<pause>\n\n{07}B\n"},
      {"inside a line", "ab@WAIT@cd\r\n", "{07}ab\n<pause>\n{07}cd\n"},
      {"at the end of a line", "ab@WAIT@\r\ncd", "{07}ab\n<pause>\n{07}cd\n"},
      {"twice in a row", "@WAIT@@WAIT@\r\n", "<pause>\n<pause>\n"},
      {"the colour carries past it", "@X1E@WAIT@A", "<pause>\n{1E}A\n"},
  });
}

// CR LF counts as one line end, a lone CR or LF as one each, so "\r\r\n" is two. Ctrl-Z is byte
// 0x1A, and nothing from it on is shown. The literals are split behind it because a hexadecimal
// escape would take a following B, C or E as a further digit.
TEST(DecoderTest, LineEndsAndCtrlZ) {
  checkRows({
      {"empty file", "", ""},
      {"one empty line", "\r\n", "\n"},
      {"CR LF", "A\r\nB\r\n", "{07}A\n{07}B\n"},
      {"last line without a line end", "A\r\nB", "{07}A\n{07}B\n"},
      {"lone LF", "A\nB\n", "{07}A\n{07}B\n"},
      {"lone CR", "A\rB", "{07}A\n{07}B\n"},
      {"CR CR LF: an empty line between", "A\r\r\nB", "{07}A\n\n{07}B\n"},
      {"LF CR: two line ends", "A\n\rB", "{07}A\n\n{07}B\n"},
      {"Ctrl-Z ends the bulletin",
       "A\r\n\x1A"
       "B\r\n",
       "{07}A\n"},
      {"Ctrl-Z inside a line",
       "AB\x1A"
       "CD",
       "{07}AB\n"},
      {"Ctrl-Z inside a colour code",
       "@X1\x1A"
       "E",
       "{07}@X1\n"},
  });
}

TEST(DecoderTest, BytesShowAsCodePage437InUtf8) {
  checkRows({
      {"box drawing", "\xC9\xCD\xBB\r\n\xBA \xBA\r\n\xC8\xCD\xBC", "{07}╔═╗\n{07}║ ║\n{07}╚═╝\n"},
      {"single lines and shades", "\xDA\xC4\xBF\xB0\xB1\xB2\xDB", "{07}┌─┐░▒▓█\n"},
      {"letters and signs",
       "Gr\x81\xE1"
       "e \x9C"
       "5 \xF8"
       "C",
       "{07}Grüße £5 °C\n"},
      {"control bytes as glyphs, no escape reaches the terminal", "\x01\x1B[31m\x07",
       "{07}☺←[31m•\n"},
      {"NUL is a blank", std::string("A\0B", 3), "{07}A B\n"},
      {"DEL", "\x7F", "{07}⌂\n"},
      {"the colour of a glyph", "@X4E\xFE", "{4E}■\n"},
  });
}

// Tabs become blanks up to the next multiple of eight: after "A" seven are added, after eight
// characters another eight. After the pause, D stands in the first column again, hence seven
// blanks and not four.
TEST(DecoderTest, TabsMoveToTheNextEighthColumn) {
  checkRows({
      {"from column 1", "A\tB", "{07}A       B\n"},
      {"from a tab stop", "12345678\tX", "{07}12345678        X\n"},
      {"colour codes take no columns", "@X1EA@X2A\tB", "{1E}A{2A}       B\n"},
      {"columns count again after a pause", "ABC@WAIT@D\tE", "{07}ABC\n<pause>\n{07}D       E\n"},
  });
}

}  // namespace
