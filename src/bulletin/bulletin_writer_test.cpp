/*
 * Pins down the exact bytes of the default footer and the padding of name lines. The footer tests
 * write through a real LineFile and read the file back, so line ends and the cut at 255 characters
 * are part of what is compared. The centring test calls centredNameLine directly, with a table of
 * lines and hidden widths.
 */
#include "bulletin/bulletin_writer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "files/line_file.hpp"
#include "support/temp_dir.hpp"

namespace {

const std::string kDashes(77, '-');

std::string spaces(std::size_t count) { return std::string(count, ' '); }

TEST(BulletinWriterTest, DefaultFooterLinesAreExact) {
  ScopedTempDir dir;
  MacroValues values;
  values.bytes = "250";
  values.files = "12";
  values.nuked = "2";
  values.conferenceName = "Main Board";
  values.runTime = "21:30:05";
  values.runDate = "03-05-96";
  values.previousDate = "03-04-96";
  values.previousBytes = "123";
  values.previousFiles = "2";
  values.previousNuked = "0";
  values.recordBytes = "9000";
  values.recordFiles = "40";
  values.recordDate = "01-02-96";
  values.recordNuked = "4";
  LineFile bulletin;
  bulletin.bind("FOOTER");
  bulletin.openWrite();
  writeDefaultFooter(bulletin, "@X08", "@X07", values);
  bulletin.close();
  // A colour code runs straight into its figure: "@X0712 files" is "@X07" and then "12 files".
  // Only today's line has a second "@X08" before the date's bracket, so the three figure lines are
  // not interchangeable.
  EXPECT_EQ(readFile("FOOTER"),
            "@X08" + kDashes +
                "\r\n"
                "@X08Newarrivals in @X07Main Board@X08 at @X0721:30:05@X08. (@X0703-05-96@X08)\r\n"
                "@X08Newarrivals in bytes: @X07250@X08 (@X0712 files@X08) @X08(@X0703-05-96@X08) "
                "(@X072 files nuked@X08)\r\n"
                "@X08Yesterdays uls in bytes: @X07123@X08 (@X072 files@X08) (@X0703-04-96@X08) "
                "(@X070 files nuked@X08)\r\n"
                "@X08Record in upload bytes: @X079000@X08 (@X0740 files@X08) (@X0701-02-96@X08) "
                "(@X074 files nuked@X08)\r\n"
                "\r\n"
                "@WAIT@\r\n");
}

TEST(BulletinWriterTest, OnlyTheFooterRuleMayPass255Characters) {
  // The rule is the colour and the dashes written apart; every other line is one text.
  ScopedTempDir dir;
  // With 200 characters of colour the rule comes to 277, past the 255 that one ShortText holds.
  const std::string longColour(200, 'c');
  MacroValues values;
  values.conferenceName = std::string(100, 'n');
  LineFile bulletin;
  bulletin.bind("FOOTER");
  bulletin.openWrite();
  writeDefaultFooter(bulletin, ShortText(longColour), "@X07", values);
  bulletin.close();
  const std::string written = readFile("FOOTER");
  // Uncut, this line has 200 + 19 + 100 = 319 characters, so the cut at 255 leaves 36 of the 100
  // letters of the name.
  const std::string line2 = longColour + "Newarrivals in @X07" + std::string(100, 'n');
  // The length adds up the rule (200 + 77), its CR LF, the second line cut to 255 and its CR LF.
  // The remaining lines are not compared.
  EXPECT_EQ(written.substr(0, 200 + 77 + 2 + 255 + 2),
            longColour + kDashes + "\r\n" + line2.substr(0, 255) + "\r\n");
}

TEST(BulletinWriterTest, NameLinesAreCentredOnTheirVisibleWidth) {
  struct Case {
    const char* what;
    std::string line;
    std::int16_t hidden;
    std::string expected;  // after the file colour
  };
  // The two colour codes take 8 of the 19 characters, so 11 are visible and the padding is (78 -
  // 11) / 2 = 33.
  const std::string nukedExample = "A.ZIP @X0FB.ZIP@X08";
  // Four names of 20 characters and three spaces make 83; less 32 hidden, 51 are visible and 27 /
  // 2 gives 13 spaces.
  const std::string fourNuked = "@X0F" + std::string(12, 'n') + "@X08 @X0F" + std::string(12, 'n') +
                                "@X08 @X0F" + std::string(12, 'n') + "@X08 @X0F" +
                                std::string(12, 'n') + "@X08";
  // Odd remainders round down, so 77 visible characters get no space, and wider lines get none
  // either. The file colour's 4 characters count towards the 255: with 14 spaces 237 characters of
  // the line remain, without padding 251.
  const Case cases[] = {
      {"40 visible", std::string(40, 'x'), 0, spaces(19) + std::string(40, 'x')},
      {"41 visible", std::string(41, 'x'), 0, spaces(18) + std::string(41, 'x')},
      {"76 visible", std::string(76, 'x'), 0, spaces(1) + std::string(76, 'x')},
      {"77 visible", std::string(77, 'x'), 0, std::string(77, 'x')},
      {"78 visible", std::string(78, 'x'), 0, std::string(78, 'x')},
      {"79 visible", std::string(79, 'x'), 0, std::string(79, 'x')},
      {"80 visible", std::string(80, 'x'), 0, std::string(80, 'x')},
      {"an empty day", "", 0, spaces(39)},
      {"one nuked name among plain ones", nukedExample, 8, spaces(33) + nukedExample},
      {"four nuked names", fourNuked, 32, spaces(13) + fourNuked},
      {"cut at 255 after padding", std::string(250, 'x'), 200, spaces(14) + std::string(237, 'x')},
      {"255 characters, none hidden", std::string(255, 'x'), 0, std::string(251, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(centredNameLine("@X08", ShortText(c.line), c.hidden).view(), "@X08" + c.expected);
  }
}

}  // namespace
