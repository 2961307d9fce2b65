// Whole runs on the sample installations of example/, with the clock fixed: every file the
// run writes is compared byte for byte with an expectation worked out by hand from the
// sample listings. The board copied from DOS is also run with its paths made Linux paths,
// which must give the same bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "files/console.hpp"
#include "platform/platform.hpp"
#include "run/driver.hpp"
#include "support/console_capture.hpp"
#include "support/evening_clock.hpp"
#include "support/sample_board.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

std::string runCapturingConsole(const ClockReading& clock, const Options& options = {}) {
  ConsoleCapture console;
  runNovlst(clock, options);
  return console.take();
}

const std::string kDashes(77, '-');

std::vector<std::string> footer(const std::string& name, const std::string& date,
                                const std::string& today, const std::string& previous,
                                const std::string& record) {
  return {"@X08" + kDashes,
          "@X08Newarrivals in @X07" + name + "@X08 at @X0721:30:05@X08. (@X07" + date + "@X08)",
          "@X08Newarrivals in bytes: " + today,
          "@X08Yesterdays uls in bytes: " + previous,
          "@X08Record in upload bytes: " + record,
          "",
          "@WAIT@"};
}

// "@X07<bytes>@X08 (@X07<files> files@X08) (@X07<date>@X08) (@X07<nuked> files nuked@X08)"
std::string figures(const std::string& bytes, const std::string& files, const std::string& date,
                    const std::string& nuked) {
  return "@X07" + bytes + "@X08 (@X07" + files + " files@X08) (@X07" + date + "@X08) (@X07" +
         nuked + " files nuked@X08)";
}

std::string todayFigures(const std::string& bytes, const std::string& files,
                         const std::string& date, const std::string& nuked) {
  return "@X07" + bytes + "@X08 (@X07" + files + " files@X08) @X08(@X07" + date + "@X08) (@X07" +
         nuked + " files nuked@X08)";
}

std::vector<std::string> top(const std::string& date) {
  return {"@X07" + std::string(19, ' ') + "Newarrivals - files uploaded on " + date,
          "@X08" + kDashes};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::string kMainLine =
    "PKZ204G.EXE @X0FFUNNY.TXT@X08 QMODEM.ZIP @X0FBADFILE.ARJ@X08 README.1ST";
const std::string kProgLine1 =
    "ASMUTIL.ZIP BTREE10.ZIP CRC32LIB.ZIP DOSEXTND.ZIP EDITOR22.ZIP FASTIO.ZIP";
const std::string kProgLine2 =
    "GFXLIB3.ZIP @X0FHEAPCHK.ZIP@X08 IRQMAP.ZIP JOYSTICK.ZIP KEYBUF.ZIP LZWPACK.ZIP";
const std::string kProgLine3 = "MOUSELIB.ZIP NETBIOS.ZIP OVERLAY.ZIP PARSER.ZIP";

const std::string kConsole =
    "\n             Newarrivals build 0.970\n\n"
    "Reading novlst.cfg                       DONE.\n"
    "Reading novlst.cnf                       DONE.\n"
    "Reading Main Board\n"
    "Creating bulletin for Main Board\n"
    "Reading novlst.cnf                       DONE.\n"
    "Reading Programming\n"
    "Creating bulletin for Programming\n"
    "Reading novlst.cnf                       DONE.\n"
    "Error! (Conference dont exist)\n"
    "Reading novlst.cnf                       DONE.\n"
    "Reading Graphics & Art\n"
    "Creating bulletin for Graphics & Art\n";

class SampleRunTest : public ::testing::Test {
 protected:
  void SetUp() override { copySampleBoard("12-22-26", "12-21-26"); }
  ScopedTempDir dir_;
};

TEST_F(SampleRunTest, FirstRunOfTheDayWritesEveryFileAsWorkedOutByHand) {
  const std::string recordZeroBefore = readFile("RECORD.0");
  EXPECT_EQ(runCapturingConsole(eveningOf(2026, 12, 22)), kConsole);

  // Main Board: five entries of today, two of them nuked; the record of 900000 stands.
  EXPECT_EQ(readFile("YESTERDA.0"),
            crlf({"12-22-26", "515319", "5", "2", "12-21-26", "5000", "1", "0"}));
  EXPECT_EQ(readFile("RECORD.0"), recordZeroBefore);
  EXPECT_EQ(
      readFile("NOVLST.0"),
      crlf(top("12-22-26") + std::vector<std::string>{"@X08" + std::string(11, ' ') + kMainLine} +
           footer("Main Board", "12-22-26", todayFigures("515319", "5", "12-22-26", "2"),
                  figures("5000", "1", "12-21-26", "0"), figures("900000", "9", "11-20-26", "1"))));

  // Programming: sixteen entries in three lines; today beats the record of 600000.
  EXPECT_EQ(readFile("YESTERDA.1"),
            crlf({"12-22-26", "697934", "16", "1", "12-21-26", "0", "0", "0"}));
  EXPECT_EQ(readFile("RECORD.1"), crlf({"697934", "16", "12-22-26", "1"}));
  EXPECT_EQ(
      readFile("NOVLST.1"),
      crlf(top("12-22-26") +
           std::vector<std::string>{"@X08  " + kProgLine1, "@X08    " + kProgLine2,
                                    "@X08" + std::string(15, ' ') + kProgLine3} +
           footer("Programming", "12-22-26", todayFigures("697934", "16", "12-22-26", "1"),
                  figures("0", "0", "12-21-26", "0"), figures("697934", "16", "12-22-26", "1"))));

  // The closed conference writes nothing.
  EXPECT_FALSE(fileExists("NOVLST.2"));
  EXPECT_FALSE(fileExists("YESTERDA.2"));
  EXPECT_FALSE(fileExists("RECORD.2"));

  // Graphics & Art: nothing today, so one empty name line; the record of 81920 stands.
  EXPECT_EQ(readFile("YESTERDA.3"),
            crlf({"12-22-26", "0", "0", "0", "12-21-26", "20480", "1", "0"}));
  EXPECT_EQ(readFile("RECORD.3"), crlf({"81920", "1", "12-02-26", "0"}));
  EXPECT_EQ(
      readFile("NOVLST.3"),
      crlf(top("12-22-26") + std::vector<std::string>{"@X08" + std::string(39, ' ')} +
           footer("Graphics & Art", "12-22-26", todayFigures("0", "0", "12-22-26", "0"),
                  figures("20480", "1", "12-21-26", "0"), figures("81920", "1", "12-02-26", "0"))));
  EXPECT_EQ(listDirectory("."),
            "NOVLST.0 NOVLST.1 NOVLST.3 NOVLST.CFG NOVLST.CNF RECORD.0 RECORD.1 RECORD.3 "
            "YESTERDA.0 YESTERDA.1 YESTERDA.3 board ");
}

TEST_F(SampleRunTest, SecondRunOnTheSameDateKeepsThePreviousDay) {
  runCapturingConsole(eveningOf(2026, 12, 22));
  const std::vector<std::string> files = {"YESTERDA.0", "RECORD.0", "NOVLST.0",
                                          "YESTERDA.1", "RECORD.1", "NOVLST.1",
                                          "YESTERDA.3", "RECORD.3", "NOVLST.3"};
  std::vector<std::string> first;
  for (const auto& file : files) first.push_back(readFile(file));
  EXPECT_EQ(runCapturingConsole(eveningOf(2026, 12, 22)), kConsole);
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    EXPECT_EQ(readFile(files[i]), first[i]);
  }
}

TEST_F(SampleRunTest, RunOnALaterDateRollsTheHistoryOver) {
  runCapturingConsole(eveningOf(2026, 12, 22));
  runCapturingConsole(eveningOf(2026, 12, 23));
  // The listings hold nothing of 12-23-26: today is empty, and 12-22-26 becomes the previous day.
  EXPECT_EQ(readFile("YESTERDA.0"),
            crlf({"12-23-26", "0", "0", "0", "12-22-26", "515319", "5", "2"}));
  EXPECT_EQ(readFile("YESTERDA.1"),
            crlf({"12-23-26", "0", "0", "0", "12-22-26", "697934", "16", "1"}));
  EXPECT_EQ(readFile("RECORD.1"), crlf({"697934", "16", "12-22-26", "1"}));
  // Empty days leave the record of Graphics & Art as it was.
  EXPECT_EQ(readFile("RECORD.3"), crlf({"81920", "1", "12-02-26", "0"}));
  EXPECT_EQ(readFile("NOVLST.1"),
            crlf(top("12-23-26") + std::vector<std::string>{"@X08" + std::string(39, ' ')} +
                 footer("Programming", "12-23-26", todayFigures("0", "0", "12-23-26", "0"),
                        figures("697934", "16", "12-22-26", "1"),
                        figures("697934", "16", "12-22-26", "1"))));
}

// The board copied from DOS, in a directory of its own that stands for drive C:.
class DosBoardRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    copyDosBoard("12-22-26", "12-21-26");
    std::filesystem::current_path(kDosBoardWorkingDirectory);
  }
  // The run in the working directory, with drive C: mapped to the board's root.
  std::string runMapped() {
    Options options;
    std::string error;
    EXPECT_TRUE(options.drives.add('C', dir_.path(), error)) << error;
    return runCapturingConsole(eveningOf(2026, 12, 22), options);
  }
  ScopedTempDir dir_;
};

const std::vector<std::string> kDosBoardWrites = {"NOVLST.0", "YESTERDA.0", "RECORD.0",
                                                  "NOVLST.1", "YESTERDA.1", "RECORD.1",
                                                  "NOVLST.3", "YESTERDA.3", "RECORD.3"};

TEST_F(DosBoardRunTest, WritesEveryBulletinThroughTheDriveMap) {
  // NOVLST.CNF lists 0, 1 and 3 with LF line ends; the Games listing has LF line ends too.
  EXPECT_EQ(runMapped(),
            "\n             Newarrivals build 0.970\n\n"
            "Reading novlst.cfg                       DONE.\n"
            "Reading novlst.cnf                       DONE.\n"
            "Reading Main Board\n"
            "Creating bulletin for Main Board\n"
            "Reading novlst.cnf                       DONE.\n"
            "Reading Games\n"
            "Creating bulletin for Games\n"
            "Reading novlst.cnf                       DONE.\n"
            "Reading Utilities\n"
            "Creating bulletin for Utilities\n");

  // Main Board: three of today, one nuked; the record of 3000000 stands.
  EXPECT_EQ(readFile("YESTERDA.0"),
            crlf({"12-22-26", "2706012", "3", "1", "12-21-26", "5000", "1", "0"}));
  EXPECT_EQ(readFile("RECORD.0"), crlf({"3000000", "12", "11-02-26", "2"}));
  EXPECT_EQ(readFile("NOVLST.0"),
            crlf(top("12-22-26") +
                 std::vector<std::string>{"@X08" + std::string(20, ' ') +
                                          "SPACEWAR.ZIP TERM351.ZIP @X0FCOPYRITE.TXT@X08"} +
                 footer("Main Board", "12-22-26", todayFigures("2706012", "3", "12-22-26", "1"),
                        figures("5000", "1", "12-21-26", "0"),
                        figures("3000000", "12", "11-02-26", "2"))));

  // Games: the CD image's name of 12 characters runs into its 9-digit size.
  EXPECT_EQ(readFile("YESTERDA.1"),
            crlf({"12-22-26", "681976513", "2", "0", "12-21-26", "707334", "1", "0"}));
  EXPECT_EQ(readFile("RECORD.1"), crlf({"681976513", "2", "12-22-26", "0"}));
  EXPECT_EQ(
      readFile("NOVLST.1"),
      crlf(top("12-22-26") +
           std::vector<std::string>{"@X08" + std::string(27, ' ') + "GAMES_CD.ISO JUMPER4.ZIP"} +
           footer("Games", "12-22-26", todayFigures("681976513", "2", "12-22-26", "0"),
                  figures("707334", "1", "12-21-26", "0"),
                  figures("681976513", "2", "12-22-26", "0"))));

  // Utilities: no history yet, so the previous day is today.
  EXPECT_EQ(readFile("YESTERDA.3"),
            crlf({"12-22-26", "149234", "3", "1", "12-22-26", "149234", "3", "1"}));
  EXPECT_EQ(readFile("RECORD.3"), crlf({"149234", "3", "12-22-26", "1"}));
  EXPECT_EQ(readFile("NOVLST.3"),
            crlf(top("12-22-26") +
                 std::vector<std::string>{"@X08" + std::string(21, ' ') +
                                          "SQUEEZE.ZIP @X0FSHELL4.ZIP@X08 VIEWER90.ZIP"} +
                 footer("Utilities", "12-22-26", todayFigures("149234", "3", "12-22-26", "1"),
                        figures("149234", "3", "12-22-26", "1"),
                        figures("149234", "3", "12-22-26", "1"))));
  EXPECT_EQ(listDirectory("."),
            "NOVLST.0 NOVLST.1 NOVLST.3 NOVLST.CFG NOVLST.CNF RECORD.0 RECORD.1 RECORD.3 "
            "YESTERDA.0 YESTERDA.1 YESTERDA.3 ");
}

TEST_F(DosBoardRunTest, GivesTheBytesOfTheSameBoardWithLinuxPaths) {
  runMapped();
  std::vector<std::string> mapped;
  for (const auto& file : kDosBoardWrites) mapped.push_back(readFile(file));

  // The same board, its DOS paths replaced by the Linux paths of the files on disk.
  ScopedTempDir linuxBoard;
  copyDosBoard("12-22-26", "12-21-26");
  const struct {
    const char* file;
    const char* dosPath;
    const char* linuxPath;
  } edits[] = {
      {"Pcb/NOVLST/NOVLST.CFG", "C:\\PCB\\PCBOARD.DAT", "../PCBoard.Dat"},
      {"Pcb/PCBoard.Dat", "C:\\PCB\\MAIN\\CNAMES", "../Main/CNames"},
      {"Pcb/Main/CNames", "C:\\PCB\\UPLOAD\\UPLOAD.DIR", "../Upload/Upload.Dir"},
      {"Pcb/Main/CNames", "C:\\PCB\\GAMES\\GAMES.DIR", "../Games/Games.dir"},
      {"Pcb/Main/CNames", "C:\\PCB\\UTILS\\UTILS.DIR", "../Utils/utils.DIR"},
  };
  for (const auto& edit : edits) {
    std::string bytes = readFile(edit.file);
    const std::size_t at = bytes.find(edit.dosPath);
    ASSERT_NE(at, std::string::npos) << edit.dosPath;
    writeFile(edit.file, bytes.replace(at, std::string(edit.dosPath).size(), edit.linuxPath));
  }
  std::filesystem::current_path(kDosBoardWorkingDirectory);
  runCapturingConsole(eveningOf(2026, 12, 22));
  for (std::size_t i = 0; i < kDosBoardWrites.size(); ++i) {
    SCOPED_TRACE(kDosBoardWrites[i]);
    EXPECT_EQ(readFile(kDosBoardWrites[i]), mapped[i]);
  }
}

// A board copied from DOS media with the program's own files in lower case: they are read
// and replaced under their names, and no upper-case twin is made beside them.
TEST_F(DosBoardRunTest, OwnFilesInLowerCaseAreReadAndReplacedUnderTheirNames) {
  // Two runs, the second finding every file of the first, on the board as it is shipped...
  writeFile("NOVLST.TOP", "Uploads on @X0F%D\r\n");
  runMapped();
  const std::string console = runMapped();
  std::vector<std::string> upper;
  for (const auto& file : kDosBoardWrites) upper.push_back(readFile(file));

  // ...and on a copy whose own files have been given lower-case names after the first run.
  ScopedTempDir lowerBoard;
  copyDosBoard("12-22-26", "12-21-26");
  std::filesystem::current_path(kDosBoardWorkingDirectory);
  writeFile("NOVLST.TOP", "Uploads on @X0F%D\r\n");
  Options options;
  std::string error;
  ASSERT_TRUE(options.drives.add('C', lowerBoard.path(), error)) << error;
  runCapturingConsole(eveningOf(2026, 12, 22), options);
  auto lowerCase = [](std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  };
  std::vector<std::string> names = kDosBoardWrites;
  for (const char* name : {"NOVLST.CFG", "NOVLST.CNF", "NOVLST.TOP"}) names.push_back(name);
  for (const std::string& name : names) {
    // The name in another case, through a name of its own: on Windows the case is all that
    // differs, and a rename to it alone may keep the old one.
    std::filesystem::rename(name, name + ".old");
    std::filesystem::rename(name + ".old", name == "RECORD.1" ? "Record.1" : lowerCase(name));
  }
  EXPECT_EQ(runCapturingConsole(eveningOf(2026, 12, 22), options), console);
  for (std::size_t i = 0; i < kDosBoardWrites.size(); ++i) {
    const std::string name =
        kDosBoardWrites[i] == "RECORD.1" ? "Record.1" : lowerCase(kDosBoardWrites[i]);
    SCOPED_TRACE(name);
    EXPECT_EQ(readFile(name), upper[i]);
  }
  if (!platform::namesIgnoreCase()) {
    EXPECT_EQ(listDirectory("."),
              "Record.1 novlst.0 novlst.1 novlst.3 novlst.cfg novlst.cnf novlst.top record.0 "
              "record.3 yesterda.0 yesterda.1 yesterda.3 ");
  }
  std::filesystem::current_path(fsPath(dir_.path()));
}

TEST_F(DosBoardRunTest, WithoutTheMapTheBoardIsNotFound) {
  const std::string missing =
      "Reading novlst.cnf                       DONE.\nError (Cant find PCBOARD.DAT)\n";
  EXPECT_EQ(runCapturingConsole(eveningOf(2026, 12, 22)),
            "\n             Newarrivals build 0.970\n\n"
            "Reading novlst.cfg                       DONE.\n" +
                missing + missing + missing);
  EXPECT_FALSE(fileExists("NOVLST.0"));
}

}  // namespace
