#include <gtest/gtest.h>

#include <string>

#include "view/bulletin_decoder.hpp"
#include "view/html_renderer.hpp"
#include "view/text_renderer.hpp"

namespace {

TEST(TextRendererTest, AnsiEscapeOfEveryKindOfAttribute) {
  const struct {
    Attribute attribute;
    const char* expected;
  } rows[] = {
      {0x07, "\x1b[0;37;40m"},    // the default: light grey on black
      {0x01, "\x1b[0;34;40m"},    // PC blue is ANSI 4
      {0x02, "\x1b[0;32;40m"},    // green stays 2
      {0x03, "\x1b[0;36;40m"},    // PC cyan is ANSI 6
      {0x04, "\x1b[0;31;40m"},    // PC red is ANSI 1
      {0x05, "\x1b[0;35;40m"},    // magenta stays 5
      {0x06, "\x1b[0;33;40m"},    // PC brown is ANSI 3 (yellow)
      {0x08, "\x1b[0;90;40m"},    // dark grey: bright black
      {0x1E, "\x1b[0;93;44m"},    // yellow on blue
      {0x4F, "\x1b[0;97;41m"},    // white on red
      {0x60, "\x1b[0;30;43m"},    // black on brown
      {0x8C, "\x1b[0;5;91;40m"},  // blinking light red
      {0xF0, "\x1b[0;5;30;47m"},  // blinking black on light grey
      {0xB9, "\x1b[0;5;94;46m"},  // blinking light blue on cyan
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.attribute));
    EXPECT_EQ(ansiEscapeFor(row.attribute), row.expected);
  }
}

const std::string kSample =
    "@X1EHi@X07 there\r\n"
    "\r\n"
    "@X8C\xC4\xC4@X00@X4F!@XFF*\r\n"
    "@WAIT@\r\n"
    "@X0Gend";

TEST(TextRendererTest, ColoursResetAtEveryLineEnd) {
  EXPECT_EQ(renderText(decodeBulletin(kSample), true),
            "\x1b[0;93;44mHi\x1b[0;37;40m there\x1b[0m\n"
            "\n"
            "\x1b[0;5;91;40m──\x1b[0;97;41m!\x1b[0;5;91;40m*\x1b[0m\n"
            "\x1b[0;7m-- press Enter --\x1b[0m\n"
            "\x1b[0;5;91;40m@X0Gend\x1b[0m\n");
}

TEST(TextRendererTest, PlainTextKeepsTheTextAndDropsEveryColour) {
  EXPECT_EQ(renderText(decodeBulletin(kSample), false),
            "Hi there\n"
            "\n"
            "──!*\n"
            "-- press Enter --\n"
            "@X0Gend\n");
}

TEST(HtmlRendererTest, EscapesMarkupCharacters) {
  EXPECT_EQ(escapeHtml("<a href=\"x\">&amp; 'q'</a>"),
            "&lt;a href=&quot;x&quot;&gt;&amp;amp; 'q'&lt;/a&gt;");
}

}  // namespace
