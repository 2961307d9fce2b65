// What a sysop learns from a run without reading its console: the conferences that get no
// bulletin are named on standard error with the file and the reason; a dry run reads
// everything and writes nothing; --date runs for another day; the program's own files are
// never created over when they exist but cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "files/console.hpp"
#include "platform/platform.hpp"
#include "run/driver.hpp"
#include "support/console_capture.hpp"
#include "support/novlst_run.hpp"
#include "support/one_conference_board.hpp"
#include "support/run_texts.hpp"
#include "support/sample_board.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

TEST(RunReportTest, EveryConferenceWithoutBulletinIsNamedOnStandardError) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string out;     // what the console shows after reading the list
    std::string reason;  // the end of the standard-error line
    const char* conference = "0";
  };
  const Case cases[] = {
      {"no PCBOARD.DAT", [] { std::filesystem::remove("PCBOARD.DAT"); },
       "Error (Cant find PCBOARD.DAT)\n",
       "PCBOARD.DAT \"PCBOARD.DAT\" (line 1 of NOVLST.CFG) is missing"},
      {"PCBOARD.DAT too short", [] { writeFile("PCBOARD.DAT", hostLines(30, {})); }, "",
       "PCBOARD.DAT \"PCBOARD.DAT\" (line 1 of NOVLST.CFG) has 30 lines; line 31 names the "
       "conference file"},
      {"no conference file", [] { std::filesystem::remove("CONF.DAT"); }, "",
       "conference file \"CONF.DAT\" is missing (line 31 of PCBOARD.DAT)"},
      {"conference marked as not existing",
       [] {
         writeFile("CONF.DAT", hostLines(33, {{1, "0 closed"}, {15, "MAIN.LST"}}));
       },
       "Error! (Conference dont exist)\n",
       "conference file \"CONF.DAT\" marks it as not existing (line 1 begins with \"0\")"},
      {"conference file too short for the listing",
       [] {
         writeFile("CONF.DAT", hostLines(10, {{1, "Main"}}));
       },
       "Reading Main\n",
       "conference file \"CONF.DAT\" ends at line 10, before line 15 (the listing's path)"},
      {"no listing", [] { std::filesystem::remove("MAIN.LST"); }, "Reading Main\n",
       "listing \"MAIN.LST\" is missing (line 15 of the conference file)"},
      {"empty listing", [] { writeFile("MAIN.LST", ""); }, "Reading Main\n",
       "listing \"MAIN.LST\" is empty"},
      {"listing is a directory",
       [] {
         std::filesystem::remove("MAIN.LST");
         std::filesystem::create_directory("MAIN.LST");
       },
       "Reading Main\n",
       "listing \"MAIN.LST\" is a directory, not a file (line 15 of the conference file)"},
      {"listing on a drive that is not mapped",
       [] {
         writeFile("CONF.DAT", hostLines(33, {{1, "Main"}, {15, "Q:\\UP\\MAIN.LST"}}));
       },
       "Reading Main\n",
       std::string("listing \"Q:\\UP\\MAIN.LST\" is missing") +
           (platform::drivePathsAreNative() ? "" : " (drive Q: is not mapped; see --drive)") +
           " (line 15 of the conference file)"},
      {"number out of range", [] { writeFile("NOVLST.CNF", "40000\r\n"); },
       "Error! (Conference number 40000 out of range)\n", "the number is out of range 0 to 32767",
       "40000"},
      {"conference beyond the end of the conference file",
       [] {
         writeFile("CONF.DAT", hostLines(132, {{1, "Main"}, {15, "MAIN.LST"}}));
         writeFile("NOVLST.CNF", "7\r\n");
       },
       "Reading \n",
       "conference file \"CONF.DAT\" ends at line 132, before conference 7; the conference file "
       "holds conferences 0 to 3",
       "7"},
      {"conference beyond a conference file of one conference",
       [] { writeFile("NOVLST.CNF", "1\r\n"); }, "Reading \n",
       "conference file \"CONF.DAT\" ends at line 33, before conference 1; the conference file "
       "holds conference 0",
       "1"},
      {"empty conference file", [] { writeFile("CONF.DAT", ""); }, "Reading \n",
       "conference file \"CONF.DAT\" is empty; the conference file holds no conference"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    writeOneConferenceBoard();
    c.change();
    const std::string line =
        "novlst: conference " + std::string(c.conference) + ": no bulletin: " + c.reason + "\n";
    const auto before = snapshot();
    for (const bool dryRun : {false, true}) {
      SCOPED_TRACE(dryRun ? "dry run" : "run");
      std::vector<std::string> arguments = {"--date", "2026-03-05"};
      if (dryRun) arguments.push_back("--dry-run");
      const ProcessResult outcome = runBinary(arguments);
      // The one conference gets no bulletin: a run writes none at all.
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.out, kBanner + kReadingBoth + c.out);
      EXPECT_EQ(outcome.err, line);
      EXPECT_EQ(snapshot(), before) << "a pass that ends early writes nothing";
      // In one pipe the report follows the pass's last console line.
      const ProcessResult together = runBinaryInOnePipe(arguments);
      EXPECT_EQ(together.out, kBanner + kReadingBoth + c.out + line);
    }
  }
}

// A run that writes no bulletin at all failed, although it reached its end: a scheduler sees
// only the status. A check fails for every conference that would get no bulletin.
TEST(RunReportTest, TheExitStatusSaysWhetherAnyBulletinWasWritten) {
  const struct {
    const char* what;
    std::function<void()> change;
    int status;
    int dryRunStatus;
  } rows[] = {
      {"every conference gets its bulletin", [] { writeFile("NOVLST.CNF", "0\r\n0\r\n"); }, 0, 0},
      {"one of two gets its bulletin", [] { writeFile("NOVLST.CNF", "5\r\n0\r\n"); }, 0, 1},
      {"every conference is skipped", [] { writeFile("NOVLST.CNF", "5\r\n40000\r\n"); }, 1, 1},
      {"the listing is missing", [] { std::filesystem::remove("MAIN.LST"); }, 1, 1},
      {"an empty NOVLST.CNF", [] { writeFile("NOVLST.CNF", ""); }, 0, 0},
      {"a NOVLST.CNF of blank lines", [] { writeFile("NOVLST.CNF", " \r\n\r\n"); }, 0, 0},
      {"a first run that finds no PCBOARD.DAT",
       [] {
         for (const char* name : {"NOVLST.CFG", "NOVLST.CNF"}) std::filesystem::remove(name);
       },
       1, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    for (const bool dryRun : {true, false}) {
      SCOPED_TRACE(dryRun ? "dry run" : "run");
      ScopedTempDir dir;
      writeOneConferenceBoard();
      row.change();
      std::vector<std::string> arguments = {"--date", "2026-03-05"};
      if (dryRun) arguments.push_back("--dry-run");
      const ProcessResult outcome = runBinary(arguments);
      EXPECT_EQ(outcome.status, dryRun ? row.dryRunStatus : row.status) << outcome.err;
      EXPECT_EQ(outcome.err.find("error"), std::string::npos) << outcome.err;
    }
  }
}

TEST(RunReportTest, DryRunShowsWhatARunWouldDoAndChangesNothing) {
  ScopedTempDir dir;
  copySampleBoard("03-05-26", "03-04-26");
  const auto before = snapshot();
  const ProcessResult outcome = runBinary({"--dry-run", "--date", "2026-03-05"});
  // Conference 2 of the sample is closed, so one listed conference gets no bulletin.
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(outcome.err,
            "novlst: conference 2: no bulletin: conference file \"board/CNAMES\" marks it as not "
            "existing (line 67 begins with \"0\")\n");
  for (const std::string shown : {
           "Reading Main Board\n"
           "  PCBOARD.DAT:     board/PCBOARD.DAT\n"
           "  Conference file: board/CNAMES\n"
           "  Listing:         board/main/UPLOADS.LST\n"
           "  Uploads of 03-05-26: 5 files, 2 nuked, 515319 bytes\n"
           "  A run writes:    YESTERDA.0, NOVLST.0\n"
           "  Bulletin from:   default title, default footer\n",
           "Reading Programming\n"
           "  PCBOARD.DAT:     board/PCBOARD.DAT\n"
           "  Conference file: board/CNAMES\n"
           "  Listing:         board/prog/UPLOADS.LST\n"
           "  Uploads of 03-05-26: 16 files, 1 nuked, 697934 bytes\n"
           "  A run writes:    YESTERDA.1, RECORD.1, NOVLST.1\n"
           "  Bulletin from:   default title, default footer\n",
           "Error! (Conference dont exist)\n",
           "Reading Graphics & Art\n"
           "  PCBOARD.DAT:     board/PCBOARD.DAT\n"
           "  Conference file: board/CNAMES\n"
           "  Listing:         board/gfx/UPLOADS.LST\n"
           "  Uploads of 03-05-26: 0 files, 0 nuked, 0 bytes\n"
           "  A run writes:    YESTERDA.3, NOVLST.3\n"
           "  Bulletin from:   default title, default footer\n",
       }) {
    EXPECT_NE(outcome.out.find(shown), std::string::npos) << shown << "\nin:\n" << outcome.out;
  }
  EXPECT_EQ(outcome.out.find("Creating"), std::string::npos) << outcome.out;
}

// On the board copied from DOS each of its DOS paths shows with the file it was opened as,
// PCBOARD.DAT's too, each name in the case it has on disk.
TEST(RunReportTest, DryRunShowsTheFileEachDosPathWasOpenedAs) {
  ScopedTempDir dir;
  copyDosBoard("12-22-26", "12-21-26");
  std::filesystem::current_path(kDosBoardWorkingDirectory);
  const ProcessResult outcome =
      runBinary({"--dry-run", "--drive", "C:=" + dir.path(), "--date", "2026-12-22"});
  std::filesystem::current_path(fsPath(dir.path()));
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  // Where the file system ignores case (Windows) the names stay as written.
  const bool caseIgnored = fileExists("PCB/PCBOARD.DAT");
  const auto opened = [&](const std::string& written, const std::string& onDisk) {
    std::string path = dir.path();
    if (!platform::isPathSeparator(path.back())) path += platform::pathSeparator();
    for (const char c : caseIgnored ? written : onDisk) {
      path += c == '/' ? platform::pathSeparator() : c;
    }
    return path;
  };
  const std::string shown =
      "Reading Games\n"
      "  PCBOARD.DAT:     C:\\PCB\\PCBOARD.DAT (opened as " +
      opened("PCB/PCBOARD.DAT", "Pcb/PCBoard.Dat") +
      ")\n"
      "  Conference file: C:\\PCB\\MAIN\\CNAMES (opened as " +
      opened("PCB/MAIN/CNAMES", "Pcb/Main/CNames") +
      ")\n"
      "  Listing:         C:\\PCB\\GAMES\\GAMES.DIR (opened as " +
      opened("PCB/GAMES/GAMES.DIR", "Pcb/Games/Games.dir") +
      ")\n"
      "  Uploads of 12-22-26: 2 files, 0 nuked, 681976513 bytes\n";
  EXPECT_NE(outcome.out.find(shown), std::string::npos) << shown << "\nin:\n" << outcome.out;
  for (const char* name : {"Main Board", "Utilities"}) {
    EXPECT_NE(outcome.out.find(std::string("Reading ") + name +
                               "\n  PCBOARD.DAT:     C:\\PCB\\PCBOARD.DAT (opened as " +
                               opened("PCB/PCBOARD.DAT", "Pcb/PCBoard.Dat") + ")\n"),
              std::string::npos)
        << name;
  }

  // A listing that is missing was only looked for: no file was opened.
  std::filesystem::remove(opened("PCB/GAMES/GAMES.DIR", "Pcb/Games/Games.dir"));
  std::filesystem::current_path(kDosBoardWorkingDirectory);
  const ProcessResult missing =
      runBinary({"--dry-run", "--drive", "C:=" + dir.path(), "--date", "2026-12-22"});
  std::filesystem::current_path(fsPath(dir.path()));
  EXPECT_EQ(missing.status, 1);
  const std::string lookedFor =
      "no bulletin: listing \"C:\\PCB\\GAMES\\GAMES.DIR\" (looked for as \"" +
      opened("PCB/GAMES/GAMES.DIR", "Pcb/Games/GAMES.DIR") + "\") is missing (line ";
  EXPECT_NE(missing.err.find(lookedFor), std::string::npos) << lookedFor << "\nin:\n"
                                                            << missing.err;
  EXPECT_EQ(missing.err.find("opened as"), std::string::npos) << missing.err;
}

// The templates are read as a run reads them: a present one is named as it lies in the
// directory, in whatever letter case (Windows, which ignores case, names them as the program
// does); one that cannot be read is left out, as a run leaves it out of the bulletin.
TEST(RunReportTest, DryRunReadsTheTemplatesARunReads) {
  const struct {
    const char* top;
    const char* bottom;
    const char* shown;
  } cases[] = {
      {"NOVLST.TOP", nullptr, "NOVLST.TOP, default footer"},
      {"novlst.top", "Novlst.Bot",
       platform::namesIgnoreCase() ? "NOVLST.TOP, NOVLST.BOT" : "novlst.top, Novlst.Bot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ScopedTempDir dir;
    writeOneConferenceBoard();
    writeFile(c.top, "Top of @X0Fthe list\r\n");
    if (c.bottom) writeFile(c.bottom, "@WAIT@\r\n");
    const ProcessResult outcome = runBinary({"--dry-run", "--date", "2026-03-05"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("  Uploads of 03-05-26: 1 files, 0 nuked, 1000 bytes\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find(std::string("  Bulletin from:   ") + c.shown + "\n"),
              std::string::npos)
        << outcome.out;
  }
}

TEST(RunReportTest, DryRunInAnEmptyDirectoryUsesTheDefaultsAndCreatesNothing) {
  ScopedTempDir dir;
  const ProcessResult outcome = runBinary({"--dry-run"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, kBanner +
                             "NOVLST.CFG is missing: the defaults are used; a run creates it.\n"
                             "NOVLST.CNF is missing: a run creates it with conference 0.\n"
                             "Error (Cant find PCBOARD.DAT)\n");
  EXPECT_NE(outcome.err.find("conference 0: no bulletin: PCBOARD.DAT \"C:\\PCB\\PCBOARD.DAT\""),
            std::string::npos)
      << outcome.err;
  EXPECT_EQ(listDirectory("."), "");
}

// Bulletins with the run time, which only the clock decides, taken out.
std::string withoutRunTime(std::string bulletin) {
  const std::string marker = " at @X07";
  const std::size_t at = bulletin.find(marker);
  if (at != std::string::npos) bulletin.replace(at + marker.size(), 8, "HH:MM:SS");
  return bulletin;
}

// --date for a day before a conference's latest history day rolls the history over as any
// other date does, and says so once per conference on standard error; the console is as ever.
TEST(RunReportTest, ADateBeforeTheLatestHistoryDayIsWarnedOf) {
  const struct {
    const char* stored;
    bool warned;
  } rows[] = {
      {"03-08-26", true},  {"03-06-26", true},  {"04-01-25", false},  {"03-05-26", false},
      {"03-04-26", false}, {"03-08-79", true},  {"03-08-80", false},  {"12-31-99", false},
      {"01-01-00", false}, {"02-30-26", false}, {"13-01-26", false},  {"3-8-26", false},
      {"03/08/26", false}, {"", false},         {"03-08-26 ", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("stored \"") + row.stored + "\"");
    for (const bool dryRun : {false, true}) {
      SCOPED_TRACE(dryRun ? "dry run" : "run");
      ScopedTempDir dir;
      writeOneConferenceBoard();
      // Listed twice: the second pass finds the run date stored by the first.
      writeFile("NOVLST.CNF", "0\r\n0\r\n");
      const std::string latest = std::string(row.stored) + "\r\n500\r\n2\r\n0\r\n";
      const std::string previous = "03-07-26\r\n9\r\n1\r\n0\r\n";
      writeFile("YESTERDA.0", latest + previous);
      std::vector<std::string> arguments = {"--date", "2026-03-05"};
      if (dryRun) arguments.push_back("--dry-run");
      const ProcessResult outcome = runBinary(arguments);
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      const std::string warning = "novlst: conference 0: warning: --date 03-05-26 is before " +
                                  std::string(row.stored) +
                                  ", the latest day in YESTERDA.0; its figures become the "
                                  "previous day's\n";
      // A dry run writes no history: its second pass reads what the first read.
      EXPECT_EQ(outcome.err, row.warned ? (dryRun ? warning + warning : warning) : "");
      if (dryRun) continue;
      EXPECT_EQ(outcome.out, kBanner + kReadingBoth + "Reading Main\nCreating bulletin for Main\n" +
                                 "Reading novlst.cnf                       DONE.\n" +
                                 "Reading Main\nCreating bulletin for Main\n");
      // The history rolled over as for any other date.
      const std::string rolled = readFile("YESTERDA.0");
      EXPECT_EQ(rolled.substr(0, 10), "03-05-26\r\n");
      const std::string& slot2 = std::string(row.stored) == "03-05-26" ? previous : latest;
      EXPECT_EQ(rolled.substr(rolled.size() - slot2.size()), slot2);
    }
  }
}

TEST(RunReportTest, DateOptionRunsForThatDay) {
  // The sample board run by the binary with --date against a run whose clock says that day.
  ScopedTempDir byOption;
  copySampleBoard("03-05-26", "03-04-26");
  const ProcessResult outcome = runBinary({"--date", "2026-03-05"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  ScopedTempDir byClock;
  copySampleBoard("03-05-26", "03-04-26");
  ClockReading clock;
  clock.year = 2026;
  clock.month = 3;
  clock.day = 5;
  ConsoleCapture console;
  runNovlst(clock);
  EXPECT_EQ(outcome.out, console.text());
  for (const char* name : {"NOVLST.0", "NOVLST.1", "NOVLST.3", "YESTERDA.0", "YESTERDA.1",
                           "YESTERDA.3", "RECORD.0", "RECORD.1", "RECORD.3"}) {
    SCOPED_TRACE(name);
    const std::string expected = readFile(name);
    EXPECT_NE(expected, "");
    EXPECT_EQ(withoutRunTime(readFile(byOption.path() + "/" + name)), withoutRunTime(expected));
  }
}

}  // namespace
