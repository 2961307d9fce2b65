// The bulletin of a pass as the driver runs it: the sections a first run writes, the colours
// of the settings, the name lines, the templates in place of the default sections with the
// statistics after their updates, and a bulletin that cannot be written.
#include "support/bulletin_pass.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// Nothing is added or stored here, so this fixes what a first run shows: the day's own date for
// yesterday and for the record, and zeros throughout.
TEST_F(BulletinPassTest, AnEmptyDayWritesTheDefaultSections) {
  runPass();
  EXPECT_EQ(console_.text(), "Reading Main Board\nCreating bulletin for Main Board\n");
  // A name line is written even without names, and it is still centred: half of 78 columns gives
  // the 39 spaces after the colour code.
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
  // YESTERDA.3 holds two blocks of date, bytes, files and nuked files, today's first; with no
  // earlier day to move down, the second equals the first. RECORD.3 keeps its date third, after
  // bytes and files.
  EXPECT_EQ(readFile("YESTERDA.3"), "03-05-96\r\n0\r\n0\r\n0\r\n03-05-96\r\n0\r\n0\r\n0\r\n");
  EXPECT_EQ(readFile("RECORD.3"), "0\r\n0\r\n03-05-96\r\n0\r\n");
  EXPECT_EQ(listDirectory("."), "NOVLST.3 RECORD.3 YESTERDA.3 board ");
}

TEST_F(BulletinPassTest, WritesTheWholeBulletinWithEachColourInItsPlace) {
  Settings& settings = run_->setup.settings;
  // Four different colours, so that a mixed-up one shows: colour2 goes to the heading and the
  // values, colour1 to the dashes and labels, and nukeColour to the nuked name alone, after which
  // fileColour is set again.
  settings.fileColour = "@X0A";
  settings.nukeColour = "@X0C";
  settings.colour1 = "@X01";
  settings.colour2 = "@X02";
  writeFile("YESTERDA.3", "03-04-96\r\n700\r\n7\r\n2\r\n03-01-96\r\n10\r\n1\r\n0\r\n");
  writeFile("RECORD.3", "9000\r\n40\r\n01-02-96\r\n4\r\n");
  writeFile("NOVLST.3", "yesterday's bulletin\r\n");
  addEntry("A.ZIP", "1000");
  // An entry with "*" for its size is a nuked file: it counts among the 3 files but adds no bytes,
  // so the day comes to 1000 + 250 = 1250.
  addEntry("B.ZIP", "*");
  addEntry("C.ZIP", "250");
  runPass();
  EXPECT_EQ(console_.text(), "Reading Main Board\nCreating bulletin for Main Board\n");
  // Colour codes take no columns when a line is centred: the three names make 17 characters, and
  // (78 - 17) / 2 rounds down to 30 spaces.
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
  // The block of 03-04-96 moves to second place behind today's, and that of 03-01-96 drops out.
  EXPECT_EQ(readFile("YESTERDA.3"), "03-05-96\r\n1250\r\n3\r\n1\r\n03-04-96\r\n700\r\n7\r\n2\r\n");
  // The day's 1250 bytes do not beat 9000, so the record stays as stored.
  EXPECT_EQ(readFile("RECORD.3"), "9000\r\n40\r\n01-02-96\r\n4\r\n");
  EXPECT_EQ(listDirectory("."), "NOVLST.3 RECORD.3 YESTERDA.3 board ");
}

TEST_F(BulletinPassTest, EveryNameLineIsCentredOnItsOwn) {
  for (int n = 1; n <= 7; ++n) addEntry("NAME" + std::to_string(n) + "___.ZIP", "1");
  runPass();
  const std::string written = readFile("NOVLST.3");
  const std::string top = defaultTop();
  ASSERT_EQ(written.substr(0, top.size()), top);
  // Six names of 12 characters and the five spaces between them make 77 columns, as wide as the
  // dashes; the seventh name has to start a new line.
  const std::string full =
      "NAME1___.ZIP NAME2___.ZIP NAME3___.ZIP NAME4___.ZIP NAME5___.ZIP "
      "NAME6___.ZIP";
  // The padding follows each line's own length: (78 - 77) / 2 leaves no space before the full
  // line, (78 - 12) / 2 puts 33 before the last name.
  const std::string nameLines = "@X08" + full + "\r\n@X08" + spaces(33) + "NAME7___.ZIP\r\n";
  EXPECT_EQ(written.substr(top.size(), nameLines.size()), nameLines);
  EXPECT_EQ(written.substr(top.size() + nameLines.size(), 4 + 77), "@X08" + kDashes);
}

TEST_F(BulletinPassTest, TemplatesReplaceTheDefaultSections) {
  const std::string nameLine = "@X08" + spaces(36) + "A.ZIP\r\n";
  // No statistics are stored in these cases, so yesterday's line repeats today's figures, and the
  // day's 1000 bytes become the record.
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
  // A long line is cut before its codes are expanded: of 300 characters the first 255 are "%F" and
  // 253 times "y", which come out as "1" and the same 253. The rest of that line is dropped, and
  // "next" follows as a line of its own.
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
         // An empty file still counts as a template: it replaces its default section with nothing,
         // so only the name line remains.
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
    // A directory and a run for each case, made before install writes its templates, so that no
    // template or statistic carries over from the case before.
    ScopedTempDir dir;
    c.install();
    auto run = newRun();
    run->setup.settings.hostMainPath = "board/PCBOARD.DAT";
    writeBoard({"A.ZIP             1000 03-05-96  Upload"});
    runConferencePass(run->setup, run->files, run->host, run->templates, run->skips, 3);
    EXPECT_EQ(readFile("NOVLST.3"), c.expected);
  }
}

TEST_F(BulletinPassTest, TemplatesShowTheStatisticsAfterTheirUpdates) {
  writeFile("YESTERDA.3", "03-04-96\r\n700\r\n7\r\n2\r\n03-01-96\r\n10\r\n1\r\n0\r\n");
  writeFile("RECORD.3", "500\r\n9\r\n01-02-96\r\n2\r\n");
  // The codes stand in three groups: yesterday's date, bytes, files and nuked files, then the
  // record's bytes, files, date and nuked files, then today's bytes, files and nuked files.
  const std::string templateLine = "%Y %Z %A %E|%R %P %O %S|%B %F %N\r\n";
  writeFile("NOVLST.TOP", templateLine);
  writeFile("NOVLST.BOT", templateLine);
  addEntry("A.ZIP", "1000");
  addEntry("B.ZIP", ">DUPE");
  runPass();
  // The day's 1000 bytes beat the stored 500, and the top template already shows the new record,
  // so the statistics are settled before the first line is expanded. B.ZIP counts as a file and as
  // nuked, without bytes.
  const std::string expanded = "03-04-96 700 7 2|1000 2 03-05-96 1|1000 2 1\r\n";
  EXPECT_EQ(readFile("NOVLST.3"),
            expanded + "@X08" + spaces(33) + "A.ZIP @X0FB.ZIP@X08\r\n" + expanded);
}

TEST_F(BulletinPassTest, ADirectoryInPlaceOfTheBulletinEndsTheRun) {
  writeFile("YESTERDA.3", kStoredHistory);
  writeFile("RECORD.3", kStoredRecord);
  std::filesystem::create_directory("NOVLST.3");
  addEntry("A.ZIP", "1000");
  // The bulletin comes last: when it fails, the history and the record have already been brought
  // up to date, and the run ends with the system's error code.
  EXPECT_EQ(failureCode(), 21);  // EISDIR
  EXPECT_EQ(readFile("YESTERDA.3"), kNewHistory);
  EXPECT_EQ(readFile("RECORD.3"), kNewRecord);
  // The full listing would also show a leftover file beside the directory, which itself must stay
  // empty.
  EXPECT_EQ(listDirectory("."), "NOVLST.3 RECORD.3 YESTERDA.3 board ");
  EXPECT_EQ(listDirectory("NOVLST.3"), "");
}

}  // namespace
