/*
 * Checks the bulletin byte for byte, at two levels. The plain tests hand made-up values straight
 * to the footer and name-line functions, while the BulletinStepTest cases add entries to a run,
 * carry out the bulletin step and compare the files it leaves: bulletin, history and record.
 * Stored files and templates have to be in place before the step runs, because it reads them and
 * then writes the new figures over the old. The directory listings also show that no working file
 * is left behind.
 */
#include "bulletin/bulletin_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/bulletin_step.hpp"

namespace {

// The values go in as ready texts, so this covers only the wording, the colour changes and the
// order of the fields. The second statistics line carries colour 1 twice around a space, before
// and after it, and the comparison holds that repetition in place.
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
  // Colours are normally four characters; 200 makes both the rule and the line after it too long
  // for one text.
  const std::string longColour(200, 'c');
  MacroValues values;
  values.conferenceName = std::string(100, 'n');
  LineFile bulletin;
  bulletin.bind("FOOTER");
  bulletin.openWrite();
  writeDefaultFooter(bulletin, ShortText(longColour), "@X07", values);
  bulletin.close();
  const std::string written = readFile("FOOTER");
  // The colour takes 200 characters and the label with the second colour 19, so 36 of the 100 n's
  // fit before the cut at 255. The time and date that follow the name are lost with the rest.
  const std::string line2 = longColour + "Newarrivals in @X07" + std::string(100, 'n');
  // The rule comes out whole at 200 + 77 = 277 characters. The prefix compared is both lines with
  // their line ends, 536 bytes, which proves that the cut second line still gets its CR LF.
  EXPECT_EQ(written.substr(0, 200 + 77 + 2 + 255 + 2),
            longColour + kDashes + "\r\n" + line2.substr(0, 255) + "\r\n");
}

// The padding is half of 78 less the visible width, rounded down, and nothing from 77 upwards. The
// cut comes last and counts the file colour, so four of the 255 characters are already spent on
// "@X08".
TEST(BulletinWriterTest, NameLinesAreCentredOnTheirVisibleWidth) {
  struct Case {
    const char* what;
    std::string line;
    // How many characters of the line are colour codes and take no room on the screen; the caller
    // supplies it, the line is not searched for codes.
    std::int16_t hidden;
    std::string expected;  // after the file colour
  };
  // 19 characters, 8 of them in the two colour codes: 11 are visible, and (78 - 11) / 2 gives 33
  // spaces.
  const std::string nukedExample = "A.ZIP @X0FB.ZIP@X08";
  // Four names of 12 and three blanks make 51 visible characters out of 83, so the padding is 13.
  // Counting the codes would give no padding at all.
  const std::string fourNuked = "@X0F" + std::string(12, 'n') + "@X08 @X0F" + std::string(12, 'n') +
                                "@X08 @X0F" + std::string(12, 'n') + "@X08 @X0F" +
                                std::string(12, 'n') + "@X08";
  // In the row cut after padding, 250 - 200 leaves 50 visible and 14 spaces; 4 + 14 + 237 then
  // fills the 255. The last row has no padding, so 251 characters of the line remain.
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

// A pass that has read its listing: conference 3 "Main Board" on 03-05-96 at 21:30:05.
TEST_F(BulletinStepTest, AnEmptyDayWritesTheDefaultSections) {
  // Nothing is stored and no entry is added, so the step has to make up both files itself. Dates
  // fall back to the run date and figures to 0.
  runBulletinStep(*run_);
  EXPECT_EQ(console_.text(), "Creating bulletin for Main Board\n");
  // A day without names still gets a name line: the file colour and 39 spaces, half of 78.
  EXPECT_EQ(readFile("NOVLST.3"),
            defaultTop() + "@X08" + spaces(39) + "\r\n" + "@X08" + kDashes + "\r\n" +
                "@X08Newarrivals in @X07Main Board@X08 at @X0721:30:05@X08. (@X0703-05-96@X08)\r\n"
                "@X08Newarrivals in bytes: @X070@X08 (@X070 files@X08) @X08(@X0703-05-96@X08) "
                "(@X070 files nuked@X08)\r\n"
                "@X08Yesterdays uls in bytes: @X070@X08 (@X070 files@X08) (@X0703-05-96@X08) "
                "(@X070 files nuked@X08)\r\n"
                "@X08Record in upload bytes: @X070@X08 (@X070 files@X08) (@X0703-05-96@X08) "
                "(@X070 files nuked@X08)\r\n"
                "\r\n"
                "@WAIT@\r\n");
  // Both days of the history, today and the one before, start out with the run date and zeros.
  EXPECT_EQ(readFile("YESTERDA.3"), "03-05-96\r\n0\r\n0\r\n0\r\n03-05-96\r\n0\r\n0\r\n0\r\n");
  EXPECT_EQ(readFile("RECORD.3"), "0\r\n0\r\n03-05-96\r\n0\r\n");
  EXPECT_EQ(listDirectory("."), "NOVLST.3 RECORD.3 YESTERDA.3 ");
}

TEST_F(BulletinStepTest, WritesTheWholeBulletinWithEachColourInItsPlace) {
  // The name colours go around a nuked name inside the line, while the bulletin colours start the
  // lines and mark labels and values. The plain name colour and the file colour agree here, so the
  // text after a nuked name returns to the colour the line began in.
  run_->nameColours = {"@X0A", "@X0C"};
  run_->colours = {"@X0A", "@X01", "@X02"};
  writeFile("YESTERDA.3", "03-04-96\r\n700\r\n7\r\n2\r\n03-01-96\r\n10\r\n1\r\n0\r\n");
  writeFile("RECORD.3", "9000\r\n40\r\n01-02-96\r\n4\r\n");
  writeFile("NOVLST.3", "yesterday's bulletin\r\n");
  // The "*" entry counts as a file and as nuked but adds no bytes: 1000 + 250 gives 1250 bytes, 3
  // files, 1 nuked. The names show 17 characters, hence 30 spaces.
  addEntry("A.ZIP", "1000");
  addEntry("B.ZIP", "*");
  addEntry("C.ZIP", "250");
  runBulletinStep(*run_);
  EXPECT_EQ(console_.text(), "Creating bulletin for Main Board\n");
  EXPECT_EQ(readFile("NOVLST.3"),
            "@X02" + spaces(19) + "Newarrivals - files uploaded on 03-05-96\r\n" + "@X01" +
                kDashes + "\r\n" + "@X0A" + spaces(30) + "A.ZIP @X0CB.ZIP@X0A C.ZIP\r\n" + "@X01" +
                kDashes + "\r\n" +
                "@X01Newarrivals in @X02Main Board@X01 at @X0221:30:05@X01. (@X0203-05-96@X01)\r\n"
                "@X01Newarrivals in bytes: @X021250@X01 (@X023 files@X01) @X01(@X0203-05-96@X01) "
                "(@X021 files nuked@X01)\r\n"
                "@X01Yesterdays uls in bytes: @X02700@X01 (@X027 files@X01) (@X0203-04-96@X01) "
                "(@X022 files nuked@X01)\r\n"
                "@X01Record in upload bytes: @X029000@X01 (@X0240 files@X01) (@X0201-02-96@X01) "
                "(@X024 files nuked@X01)\r\n"
                "\r\n"
                "@WAIT@\r\n");
  // Today moves in front, 03-04-96 becomes the previous day and 03-01-96 drops out. The record
  // below keeps its old figures, since 1250 does not beat 9000.
  EXPECT_EQ(readFile("YESTERDA.3"), "03-05-96\r\n1250\r\n3\r\n1\r\n03-04-96\r\n700\r\n7\r\n2\r\n");
  EXPECT_EQ(readFile("RECORD.3"), "9000\r\n40\r\n01-02-96\r\n4\r\n");
  EXPECT_EQ(listDirectory("."), "NOVLST.3 RECORD.3 YESTERDA.3 ");
}

TEST_F(BulletinStepTest, EveryNameLineIsCentredOnItsOwn) {
  // Each name is 12 characters, so six with five blanks make 77 and a seventh would not fit in 78.
  // It starts a second line, padded by (78 - 12) / 2 = 33 spaces for its own width rather than
  // that of the full line.
  for (int n = 1; n <= 7; ++n) addEntry("NAME" + std::to_string(n) + "___.ZIP", "1");
  runBulletinStep(*run_);
  const std::string written = readFile("NOVLST.3");
  const std::string top = defaultTop();
  ASSERT_EQ(written.substr(0, top.size()), top);
  const std::string full =
      "NAME1___.ZIP NAME2___.ZIP NAME3___.ZIP NAME4___.ZIP NAME5___.ZIP "
      "NAME6___.ZIP";
  const std::string nameLines = "@X08" + full + "\r\n@X08" + spaces(33) + "NAME7___.ZIP\r\n";
  EXPECT_EQ(written.substr(top.size(), nameLines.size()), nameLines);
  // The dashes follow the last name line directly, with no empty line between them.
  EXPECT_EQ(written.substr(top.size() + nameLines.size(), 4 + 77), "@X08" + kDashes);
}

TEST_F(BulletinStepTest, TemplatesReplaceTheDefaultSections) {
  const std::string nameLine = "@X08" + spaces(36) + "A.ZIP\r\n";
  // With no stored history or record, the previous day and the record both take today's figures,
  // which is why 1000 bytes and 1 file appear in all three statistics lines.
  const std::string footer =
      "@X08" + kDashes + "\r\n" +
      "@X08Newarrivals in @X07Main Board@X08 at @X0721:30:05@X08. (@X0703-05-96@X08)\r\n"
      "@X08Newarrivals in bytes: @X071000@X08 (@X071 files@X08) @X08(@X0703-05-96@X08) "
      "(@X070 files nuked@X08)\r\n"
      "@X08Yesterdays uls in bytes: @X071000@X08 (@X071 files@X08) (@X0703-05-96@X08) "
      "(@X070 files nuked@X08)\r\n"
      "@X08Record in upload bytes: @X071000@X08 (@X071 files@X08) (@X0703-05-96@X08) "
      "(@X070 files nuked@X08)\r\n"
      "\r\n"
      "@WAIT@\r\n";
  struct Case {
    const char* what;
    std::function<void()> install;
    std::string expected;
  };
  // A template that exists replaces its default section even when it is empty; a missing one, or a
  // directory of that name, brings the default back. The line of 300 is cut before its macros are
  // expanded: "%F" and 253 y's become "1" and 253 y's, and the 45 characters beyond the cut do not
  // turn into a line of their own.
  const Case cases[] = {
      {"no templates", [] {}, defaultTop() + nameLine + footer},
      {"top present, bottom missing", [] { writeFile("NOVLST.TOP", "%C %T %D\r\n"); },
       "Main Board 21:30:05 03-05-96\r\n" + nameLine + footer},
      {"bottom present: nothing is added after it",
       [] { writeFile("NOVLST.BOT", "Files: %F, bytes %B\r\nRecord %R (%O)\r\n"); },
       defaultTop() + nameLine + "Files: 1, bytes 1000\r\nRecord 1000 (03-05-96)\r\n"},
      {"bottom holding its own pause", [] { writeFile("NOVLST.BOT", "Bye\r\n@WAIT@\r\n"); },
       defaultTop() + nameLine + "Bye\r\n@WAIT@\r\n"},
      {"empty templates add nothing",
       [] {
         writeFile("NOVLST.TOP", "");
         writeFile("NOVLST.BOT", "");
       },
       nameLine},
      {"an empty template line is written empty", [] { writeFile("NOVLST.TOP", "\r\n"); },
       "\r\n" + nameLine + footer},
      {"a line of 300 gives its first 255, expanded",
       [] { writeFile("NOVLST.TOP", "%F" + std::string(298, 'y') + "\r\nnext\r\n"); },
       "1" + std::string(253, 'y') + "\r\nnext\r\n" + nameLine + footer},
      {"a Ctrl-Z ends the template", [] { writeFile("NOVLST.TOP", "one\r\n\x1atwo\r\n"); },
       "one\r\n" + nameLine + footer},
      {"a last line without line end", [] { writeFile("NOVLST.TOP", "one\r\ntwo"); },
       "one\r\ntwo\r\n" + nameLine + footer},
      {"a directory is no template", [] { std::filesystem::create_directory("NOVLST.TOP"); },
       defaultTop() + nameLine + footer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh directory and a fresh run for each case keep templates, history and record of one
    // row from reaching the next.
    ScopedTempDir dir;
    c.install();
    auto run = std::make_unique<RunContext>();
    run->stamps = run_->stamps;
    run->conference = 3;
    run->conferenceName = "Main Board";
    resetPassState(run->pass);
    // The entry goes straight to the pass of this run, because the fixture's addEntry serves the
    // fixture's own run. The stamps are copied from there so that dates and times match the
    // expected text.
    examineEntry("A.ZIP             1000 03-05-96  Upload", "03-05-96", run->nameColours,
                 run->pass);
    runBulletinStep(*run);
    EXPECT_EQ(readFile("NOVLST.3"), c.expected);
  }
}

TEST_F(BulletinStepTest, TemplatesShowTheStatisticsAfterTheirUpdates) {
  writeFile("YESTERDA.3", "03-04-96\r\n700\r\n7\r\n2\r\n03-01-96\r\n10\r\n1\r\n0\r\n");
  // Today's 1000 bytes beat this record of 500, so %R, %P, %O and %S must show today. The old 9
  // files and 2 nuked would appear if the templates were expanded before the update.
  writeFile("RECORD.3", "500\r\n9\r\n01-02-96\r\n2\r\n");
  const std::string templateLine = "%Y %Z %A %E|%R %P %O %S|%B %F %N\r\n";
  writeFile("NOVLST.TOP", templateLine);
  writeFile("NOVLST.BOT", templateLine);
  addEntry("A.ZIP", "1000");
  // ">DUPE" in place of a size marks the file as nuked: the count rises to 2 files, the bytes stay
  // at 1000.
  addEntry("B.ZIP", ">DUPE");
  runBulletinStep(*run_);
  const std::string expanded = "03-04-96 700 7 2|1000 2 03-05-96 1|1000 2 1\r\n";
  EXPECT_EQ(readFile("NOVLST.3"),
            expanded + "@X08" + spaces(33) + "A.ZIP @X0FB.ZIP@X08\r\n" + expanded);
}

TEST_F(BulletinStepTest, ADirectoryInPlaceOfTheBulletinEndsTheRun) {
  writeFile("YESTERDA.3", kStoredHistory);
  writeFile("RECORD.3", kStoredRecord);
  // A directory cannot be opened or replaced as a file, which makes the last stage fail after the
  // statistics are done.
  std::filesystem::create_directory("NOVLST.3");
  addEntry("A.ZIP", "1000");
  EXPECT_EQ(failureCode(*run_), 21);  // EISDIR
  // History and record are written before the bulletin and are not rolled back when it fails.
  EXPECT_EQ(readFile("YESTERDA.3"), kNewHistory);
  EXPECT_EQ(readFile("RECORD.3"), kNewRecord);
  EXPECT_EQ(listDirectory("."), "NOVLST.3 RECORD.3 YESTERDA.3 ");
  EXPECT_EQ(listDirectory("NOVLST.3"), "");
}

}  // namespace
