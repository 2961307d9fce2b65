/*
 * Runs conference passes against small board files written into a temporary directory, then
 * compares the console text and the exact bytes of the files left there. A test writes its inputs,
 * creates a run and calls runPass, which gives back what the pass said on the console. The order
 * matters: a run reads the host's files at its first pass and answers from that reading
 * afterwards, so changed host files need a new run. Listings are read again pass by pass, and the
 * history and record files carry figures from one pass to the next.
 */
#include "run/conference_pass.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/console.hpp"
#include "files/line_file.hpp"
#include "support/conference_run.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"
#include "text/numbers.hpp"

namespace {

// A whole installation: conference 0 "Main Board" with its listing, conference 1 marked as not
// existing, conference 2 "Second" at lines 67 and 81.
void writeInstallation() {
  writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
  writeFile("CONF.DAT", conferenceFile(99, {{1, "Main Board"},
                                            {15, "MAIN.LST"},
                                            {34, "0"},
                                            {48, "ONE.LST"},
                                            {67, "Second"},
                                            {81, "SECOND.LST"}}));
  // On the day 03-05-96 three entries count: A.ZIP with 1000 bytes, T.ZIP with 10, and B.ZIP,
  // whose * stands in place of a size and adds no bytes. C.ZIP is a day older and stays out.
  writeFile("MAIN.LST", listing({"A.ZIP             1000 03-05-96  First upload",
                                 "   Uploaded on the day:03-05-96 1000",
                                 "B.ZIP                * 03-05-96  Nuked upload",
                                 "\tT.ZIP              10 03-05-96  Begins with a tab",
                                 "C.ZIP              500 03-04-96  Older upload"}));
  writeFile("ONE.LST", listing({"ONE.ZIP            100 03-05-96  Never read"}));
  writeFile("SECOND.LST", listing({"S.ZIP               77 03-05-96  Second's upload"}));
}

TEST(ConferencePassTest, FoundConferenceIsScannedAndWritten) {
  ScopedTempDir dir;
  ConsoleCapture console;
  writeInstallation();
  auto run = newRun();
  EXPECT_EQ(runPass(*run, 0, console), "Reading Main Board\nCreating bulletin for Main Board\n");
  // The description line with the date at column 24 is skipped; the tab line is an entry.
  EXPECT_NE(readFile("NOVLST.0").find("A.ZIP @X0FB.ZIP@X08 \tT.ZIP\r\n"), std::string::npos);
  // The lines are bytes, files, day and nuked uploads: 1000 + 10 = 1010 bytes in 3 files, 1 of
  // them nuked.
  EXPECT_EQ(readFile("RECORD.0"), "1010\r\n3\r\n03-05-96\r\n1\r\n");
  // Two blocks of day, bytes, files and nuked uploads. With no history on disk before the pass,
  // both blocks get today's figures.
  EXPECT_EQ(readFile("YESTERDA.0"), "03-05-96\r\n1010\r\n3\r\n1\r\n03-05-96\r\n1010\r\n3\r\n1\r\n");
  EXPECT_EQ(listDirectory("."),
            "CONF.DAT MAIN.LST NOVLST.0 ONE.LST PCBOARD.DAT RECORD.0 SECOND.LST YESTERDA.0 ");
}

TEST(ConferencePassTest, BlocksOf33LinesGiveEachConferenceItsNameAndListing) {
  // Line 34 marks conference 1 as not existing; conference 2 uses lines 67 and 81.
  ScopedTempDir dir;
  ConsoleCapture console;
  writeInstallation();
  auto run = newRun();
  EXPECT_EQ(runPass(*run, 0, console), "Reading Main Board\nCreating bulletin for Main Board\n");
  EXPECT_EQ(runPass(*run, 1, console), "Error! (Conference dont exist)\n");
  EXPECT_EQ(runPass(*run, 2, console), "Reading Second\nCreating bulletin for Second\n");
  EXPECT_EQ(readFile("RECORD.2"), "77\r\n1\r\n03-05-96\r\n0\r\n");
  EXPECT_FALSE(fileExists("NOVLST.1"));
  EXPECT_FALSE(fileExists("RECORD.1"));
  EXPECT_FALSE(fileExists("YESTERDA.1"));
  // Past the end of the file the name and listing lines read as empty text: the conference
  // exists, with an empty name and no listing.
  EXPECT_EQ(runPass(*run, 3, console), "Reading \n");
  EXPECT_FALSE(fileExists("NOVLST.3"));
}

// The files of an earlier run are in place before each pass, so overwriting, emptying or deleting
// one of them is caught as well as creating a new one.
TEST(ConferencePassTest, PassesThatEndEarlyWriteNothing) {
  struct Case {
    const char* what;
    std::function<void()> install;
    std::string console;
  };
  const std::string found = "Reading Main Board\n";
  const Case cases[] = {
      {"no PCBOARD.DAT", [] {}, "Error (Cant find PCBOARD.DAT)\n"},
      {"PCBOARD.DAT is a directory", [] { std::filesystem::create_directory("PCBOARD.DAT"); },
       "Error (Cant find PCBOARD.DAT)\n"},
      {"PCBOARD.DAT of 30 lines names no conference file",
       [] {
         writeFile("PCBOARD.DAT", crlf(std::vector<std::string>(30, "CONF.DAT")));
         writeFile("CONF.DAT", conferenceFile(33, {{1, "Main Board"}, {15, "MAIN.LST"}}));
         writeFile("MAIN.LST", listing({"A.ZIP             1000 03-05-96  Upload"}));
       },
       ""},
      {"missing conference file",
       [] {
         // Line 32 names a conference file that would do; only line 31 counts.
         writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
         writeFile("CONFOLD.DAT", conferenceFile(33, {{1, "Main Board"}, {15, "MAIN.LST"}}));
         writeFile("MAIN.LST", listing({"A.ZIP             1000 03-05-96  Upload"}));
       },
       ""},
      {"conference file is a directory",
       [] {
         writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
         std::filesystem::create_directory("CONF.DAT");
       },
       ""},
      {"conference marked 0",
       [] {
         writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
         writeFile("CONF.DAT", conferenceFile(33, {{1, "0"}, {15, "MAIN.LST"}}));
         writeFile("MAIN.LST", listing({"A.ZIP             1000 03-05-96  Upload"}));
       },
       "Error! (Conference dont exist)\n"},
      {"empty conference file: an empty name, no listing",
       [] {
         writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
         writeFile("CONF.DAT", "");
       },
       "Reading \n"},
      {"conference file ends before the listing line",
       [] {
         writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
         writeFile("CONF.DAT", conferenceFile(14, {{1, "Main Board"}}));
       },
       found},
      {"missing listing",
       [] {
         writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
         writeFile("CONF.DAT", conferenceFile(33, {{1, "Main Board"}, {15, "MAIN.LST"}}));
       },
       found},
      {"listing is a directory",
       [] {
         writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
         writeFile("CONF.DAT", conferenceFile(33, {{1, "Main Board"}, {15, "MAIN.LST"}}));
         std::filesystem::create_directory("MAIN.LST");
       },
       found},
      {"empty listing",
       [] {
         writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
         writeFile("CONF.DAT", conferenceFile(33, {{1, "Main Board"}, {15, "MAIN.LST"}}));
         writeFile("MAIN.LST", "");
       },
       found},
      {"listing beginning with Ctrl-Z",
       [] {
         writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
         writeFile("CONF.DAT", conferenceFile(33, {{1, "Main Board"}, {15, "MAIN.LST"}}));
         // Ctrl-Z ends the text, so the upload behind it is out of reach and the listing counts as
         // empty.
         writeFile("MAIN.LST", "\x1a" + listing({"A.ZIP             1000 03-05-96  Upload"}));
       },
       found},
  };
  // Files of an earlier run, which an early end leaves as they are.
  const std::string oldHistory = "03-04-96\r\n1\r\n1\r\n0\r\n03-03-96\r\n2\r\n2\r\n0\r\n";
  const std::string oldRecord = "5\r\n1\r\n03-01-96\r\n0\r\n";
  const std::string oldBulletin = "old bulletin\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    ConsoleCapture console;
    c.install();
    writeFile("YESTERDA.0", oldHistory);
    writeFile("RECORD.0", oldRecord);
    writeFile("NOVLST.0", oldBulletin);
    const std::string before = listDirectory(".");
    auto run = newRun();
    EXPECT_EQ(runPass(*run, 0, console), c.console);
    EXPECT_EQ(listDirectory("."), before);
    EXPECT_EQ(readFile("YESTERDA.0"), oldHistory);
    EXPECT_EQ(readFile("RECORD.0"), oldRecord);
    EXPECT_EQ(readFile("NOVLST.0"), oldBulletin);
  }
}

// The first character alone decides: "00" and "0 Closed" are refused, while a blank before the 0
// makes the conference exist. The line must therefore not be trimmed or read as a number before it
// is tested.
TEST(ConferencePassTest, OnlyALeadingZeroMarksAConferenceAsNotExisting) {
  struct Case {
    const char* nameLine;
    bool exists;
  };
  const Case cases[] = {
      {"0", false}, {"0abc", false}, {"00", false}, {"0 Closed", false}, {"", true},
      {" x", true}, {"x0", true},    {"O", true},   {" 0", true},        {"1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("name line \"") + c.nameLine + "\"");
    ScopedTempDir dir;
    ConsoleCapture console;
    writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
    // Conference 1's name line is line 34; its listing is missing, so a found conference
    // shows only its "Reading " line.
    writeFile("CONF.DAT", conferenceFile(66, {{1, "Main Board"}, {34, c.nameLine}}));
    auto run = newRun();
    // The name is shown as it stands in the file, so the name line " x" gives two blanks after
    // "Reading".
    EXPECT_EQ(runPass(*run, 1, console), c.exists ? "Reading " + std::string(c.nameLine) + "\n"
                                                  : "Error! (Conference dont exist)\n");
    EXPECT_EQ(runPass(*run, 0, console), "Reading Main Board\n");
  }
}

TEST(ConferencePassTest, ConferenceNumbersBeyond16BitLineCountsAreLookedUp) {
  // Conference 993 needs lines 32770 and 32784, past a 16-bit line count.
  ScopedTempDir dir;
  ConsoleCapture console;
  writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
  // 33 * 993 + 1 = 32770 and 33 * 993 + 15 = 32784; the 33 * 994 = 32802 lines complete that
  // conference's block. A signed 16-bit count would end at 32767, three lines before the name.
  writeFile("CONF.DAT", conferenceFile(33 * 994, {{32770, "Far Away"}, {32784, "FAR.LST"}}));
  writeFile("FAR.LST", listing({"FAR.ZIP            123 03-05-96  Upload"}));
  auto run = newRun();
  EXPECT_EQ(runPass(*run, 993, console), "Reading Far Away\nCreating bulletin for Far Away\n");
  EXPECT_EQ(readFile("RECORD.993"), "123\r\n1\r\n03-05-96\r\n0\r\n");
  // Conference 992's name line is one of the filler lines "0".
  EXPECT_EQ(runPass(*run, 992, console), "Error! (Conference dont exist)\n");
  // Conference 32767 lies past the end of the file.
  EXPECT_EQ(runPass(*run, 32767, console), "Reading \n");
}

// The host files are in place, so the refusal comes from the number itself; -1 and 32768 are the
// nearest numbers outside the range on either side.
TEST(ConferencePassTest, NumbersOutsideTheTableAreRefused) {
  ScopedTempDir dir;
  ConsoleCapture console;
  writeInstallation();
  auto run = newRun();
  EXPECT_EQ(runPass(*run, -1, console), "Error! (Conference number -1 out of range)\n");
  EXPECT_EQ(runPass(*run, 32768, console), "Error! (Conference number 32768 out of range)\n");
  // The lowest 32-bit value has to be refused before a line number is worked out from it, since
  // multiplying it by 33 in 32 bits would overflow.
  EXPECT_EQ(runPass(*run, INT32_MIN, console),
            "Error! (Conference number -2147483648 out of range)\n");
  EXPECT_FALSE(fileExists("NOVLST.-1"));
  EXPECT_FALSE(fileExists("NOVLST.32768"));
}

// The header height is a plain count of lines to pass over, whatever they look like. A listing
// with text but no more lines than its header still gets a bulletin, with zero figures.
TEST(ConferencePassTest, HeaderHeightDecidesWhereEntriesBegin) {
  // Line 3 of this header looks like an entry of today.
  const std::vector<std::string> header = {
      "Uploads", "", "HEADER.ZIP         900 03-05-96  Looks like an entry", "=====", ""};
  const std::string entries = crlf({"A.ZIP             1000 03-05-96  Upload"});
  struct Case {
    const char* what;
    std::uint8_t headerHeight;
    std::string listing;
    bool written;  // a bulletin and statistics
    int files;
    std::int32_t bytes;
  };
  // With a height of 5 only A.ZIP counts, 1 file of 1000 bytes; with 0 the header's third line
  // counts too, 900 + 1000 = 1900 bytes in 2 files. Ctrl-Z as the very first byte means no
  // bulletin, but after the header it only ends the entries, and the bulletin is written with what
  // came before it.
  const Case cases[] = {
      {"header of 5 skipped", 5, crlf(header) + entries, true, 1, 1000},
      {"header of 0: every line is looked at", 0, crlf(header) + entries, true, 2, 1900},
      {"header lines only", 5, crlf(header), true, 0, 0},
      {"fewer lines than the header", 5, crlf({"Uploads", "A.ZIP 1 03-05-96"}), true, 0, 0},
      {"header height larger than the listing", 255, crlf(header) + entries, true, 0, 0},
      {"Ctrl-Z after the header", 5, crlf(header) + "\x1a" + entries, true, 0, 0},
      {"Ctrl-Z ends the entries", 5, crlf(header) + entries + "\x1a" + entries, true, 1, 1000},
      {"empty listing", 0, "", false, 0, 0},
      {"listing beginning with Ctrl-Z", 0, "\x1a" + entries, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    ConsoleCapture console;
    writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
    writeFile("CONF.DAT", conferenceFile(33, {{1, "Main Board"}, {15, "MAIN.LST"}}));
    writeFile("MAIN.LST", c.listing);
    auto run = newRun(c.headerHeight);
    EXPECT_EQ(runPass(*run, 0, console),
              c.written ? "Reading Main Board\nCreating bulletin for Main Board\n"
                        : "Reading Main Board\n");
    if (c.written) {
      EXPECT_EQ(readFile("RECORD.0"), numberText(c.bytes).str() + "\r\n" + std::to_string(c.files) +
                                          "\r\n03-05-96\r\n0\r\n");
      // A day without entries still has its one name line.
      EXPECT_EQ(readFile("NOVLST.0").find("\r\n@X08" + std::string(39, ' ') + "\r\n") !=
                    std::string::npos,
                c.files == 0);
      EXPECT_TRUE(fileExists("YESTERDA.0"));
    } else {
      EXPECT_EQ(listDirectory("."), "CONF.DAT MAIN.LST PCBOARD.DAT ");
    }
  }
}

TEST(ConferencePassTest, HostFilesAreReadOncePerRun) {
  // The host's files are taken as they stood at the first pass of the run: later passes
  // answer from that reading, and only the next run sees a change.
  ScopedTempDir dir;
  ConsoleCapture console;
  writeInstallation();
  auto run = newRun();
  EXPECT_EQ(runPass(*run, 0, console), "Reading Main Board\nCreating bulletin for Main Board\n");
  // Read afresh, this file would refuse conference 0 and rename conference 2, so the expectations
  // below tell the old reading from a new one.
  writeFile("CONF.DAT", conferenceFile(99, {{1, "0"}, {67, "Renamed"}, {81, "SECOND.LST"}}));
  EXPECT_EQ(runPass(*run, 0, console), "Reading Main Board\nCreating bulletin for Main Board\n");
  std::remove("CONF.DAT");
  std::remove("PCBOARD.DAT");
  // Conference 2 is asked for here for the first time, with both host files gone, so its name and
  // listing must come from what the first pass read.
  EXPECT_EQ(runPass(*run, 2, console), "Reading Second\nCreating bulletin for Second\n");
  EXPECT_EQ(runPass(*run, 1, console), "Error! (Conference dont exist)\n");

  auto nextRun = newRun();
  EXPECT_EQ(runPass(*nextRun, 0, console), "Error (Cant find PCBOARD.DAT)\n");
}

// A failed reading is remembered like a successful one, so a host file that appears halfway
// through a run does not change its answers.
TEST(ConferencePassTest, MissingHostFilesStayMissingForTheRun) {
  ScopedTempDir dir;
  ConsoleCapture console;
  auto run = newRun();
  EXPECT_EQ(runPass(*run, 0, console), "Error (Cant find PCBOARD.DAT)\n");
  writeInstallation();
  EXPECT_EQ(runPass(*run, 0, console), "Error (Cant find PCBOARD.DAT)\n");
  EXPECT_EQ(runPass(*run, 2, console), "Error (Cant find PCBOARD.DAT)\n");

  auto secondRun = newRun();
  // Removing the file after the run was created still counts, because the host files are not read
  // until the first pass. With PCBOARD.DAT present and only the conference file missing, the
  // console stays empty.
  std::remove("CONF.DAT");
  EXPECT_EQ(runPass(*secondRun, 0, console), "");
  writeInstallation();
  EXPECT_EQ(runPass(*secondRun, 0, console), "");

  auto thirdRun = newRun();
  EXPECT_EQ(runPass(*thirdRun, 0, console),
            "Reading Main Board\nCreating bulletin for Main Board\n");
}

TEST(ConferencePassTest, ListingIsReadAgainByEveryPass) {
  // Only the host's configuration is read once; a conference listed twice scans its listing
  // twice, and the second pass sees its history as the first one left it.
  ScopedTempDir dir;
  ConsoleCapture console;
  writeInstallation();
  auto run = newRun();
  // Leaves 77 bytes in 1 file as the figures the second pass starts from.
  runPass(*run, 2, console);
  writeFile("SECOND.LST", listing({"S.ZIP               77 03-05-96  Second's upload",
                                   "T.ZIP               23 03-05-96  Another one"}));
  EXPECT_EQ(runPass(*run, 2, console), "Reading Second\nCreating bulletin for Second\n");
  EXPECT_NE(readFile("NOVLST.2").find(" S.ZIP T.ZIP\r\n"), std::string::npos);
  // The new figures, 77 + 23 = 100 bytes in 2 files, take the first block, and those of the first
  // pass move to the second, although both bear the same day.
  EXPECT_EQ(readFile("YESTERDA.2"), "03-05-96\r\n100\r\n2\r\n0\r\n03-05-96\r\n77\r\n1\r\n0\r\n");
  EXPECT_EQ(readFile("RECORD.2"), "100\r\n2\r\n03-05-96\r\n0\r\n");
}

TEST(ConferencePassTest, APassReadsWhatAnEarlierPassLeftForTheCommit) {
  // As in a run, the files wait for the commit; the second pass of the conference must still
  // see the history and record of the first, not the files on disk (none yet).
  ScopedTempDir dir;
  ConsoleCapture console;
  writeInstallation();
  // The other tests read a pass's files without a commit; with kRun they are held back until
  // commit is called.
  auto run = newRun(5, RunFiles::Kind::kRun);
  runPass(*run, 2, console);
  writeFile("SECOND.LST", listing({"S.ZIP               77 03-05-96  Second's upload",
                                   "T.ZIP               23 03-05-96  Another one"}));
  EXPECT_EQ(runPass(*run, 2, console), "Reading Second\nCreating bulletin for Second\n");
  for (const char* name : {"YESTERDA.2", "RECORD.2", "NOVLST.2"}) {
    EXPECT_FALSE(fileExists(name)) << name << " was put in place before the commit";
  }
  // The bytes expected after this are those of the test above, so holding the files back must not
  // change what the second pass works out.
  run->files.commit();
  EXPECT_NE(readFile("NOVLST.2").find(" S.ZIP T.ZIP\r\n"), std::string::npos);
  EXPECT_EQ(readFile("YESTERDA.2"), "03-05-96\r\n100\r\n2\r\n0\r\n03-05-96\r\n77\r\n1\r\n0\r\n");
  EXPECT_EQ(readFile("RECORD.2"), "100\r\n2\r\n03-05-96\r\n0\r\n");
  run.reset();  // and with it the lock, which on Windows is a file of the directory
  EXPECT_EQ(listDirectory("."),
            "CONF.DAT MAIN.LST NOVLST.2 ONE.LST PCBOARD.DAT RECORD.2 SECOND.LST YESTERDA.2 ");
}

}  // namespace
