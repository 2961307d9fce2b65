// The built binary in a fresh directory: what only the real process shows, its exit status,
// standard output and standard error apart, the arguments it answers without touching a file,
// and plain text, no colours, for a pipe.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "support/novlst_run.hpp"
#include "support/run_texts.hpp"
#include "support/sample_board.hpp"
#include "support/temp_dir.hpp"

namespace {

class CommandLineTest : public ::testing::Test {
 protected:
  // Made anew for each test, so files left by one test cannot be seen by the next.
  ScopedTempDir dir_;
};

TEST_F(CommandLineTest, HelpDescribesTheFilesAndTouchesNone) {
  // Settings that would end a run: the help must not even read them.
  writeFile("NOVLST.CFG", kInvalidHeight);
  const ProcessResult help = runBinary({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // rfind() with start position 0 can match only at the beginning, so a result of 0 means "starts
  // with". The same form is used in the tests below.
  EXPECT_EQ(help.out.rfind("Usage: novlst", 0), 0u) << help.out;
  for (const char* mentioned : {"NOVLST.CFG", "NOVLST.CNF", "NOVLST.TOP", "NOVLST.BOT", "YESTERDA.",
                                "RECORD.", "106", "101", "--drive X=DIR"}) {
    EXPECT_NE(help.out.find(mentioned), std::string::npos) << mentioned;
  }
  // Every exit status a run can end with has its own line.
  const std::size_t statuses = help.out.find("\nExit status:\n");
  ASSERT_NE(statuses, std::string::npos) << help.out;
  for (const char* status : {"0", "1", "2", "11", "101", "106", "other"}) {
    // The newline and two spaces before the number and the space after it keep "1" from being
    // found inside "11" or "101".
    const std::string line = std::string("\n  ") + status + " ";
    // The search starts at the heading, so a number mentioned earlier in the help does not count.
    EXPECT_NE(help.out.find(line, statuses), std::string::npos) << status;
  }
  EXPECT_NE(help.out.find("--dry-run", statuses), std::string::npos)
      << "status 1 of a dry run is described";
  EXPECT_NE(help.out.find("X:=DIR"), std::string::npos);
  EXPECT_EQ(help.out.find('\x1b'), std::string::npos);
  const ProcessResult shortHelp = runBinary({"-h"});
  EXPECT_EQ(shortHelp.status, 0);
  EXPECT_EQ(shortHelp.out, help.out);
  // listDirectory() gives the names with a space after each. The settings file alone, with its
  // bytes unchanged, shows that the help wrote nothing.
  EXPECT_EQ(listDirectory("."), "NOVLST.CFG ");
  EXPECT_EQ(readFile("NOVLST.CFG"), kInvalidHeight);
}

TEST_F(CommandLineTest, VersionPrintsTheProgramsNameAndVersionOnly) {
  const ProcessResult version = runBinary({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "novlst 0.970\n");
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(listDirectory("."), "");
}

// Every row must end with status 2, one line on standard error, nothing on standard output and no
// file made. The rows cover unknown options, --help and --version combined with something else,
// dates that are malformed or not in the calendar (February 30), and drives with a bad letter, no
// directory, or the same letter twice in different case.
TEST_F(CommandLineTest, RefusesAnyOtherArgumentWithOneLine) {
  const std::vector<std::vector<std::string>> rows = {{"--frobnicate"},
                                                      {"-x"},
                                                      {"NOVLST.CFG"},
                                                      {""},
                                                      {"--help", "extra"},
                                                      {"--version", "-h"},
                                                      {"--dry-run", "--help"},
                                                      {"--date"},
                                                      {"--date", "2026-02-30"},
                                                      {"--date", "26-12-22"},
                                                      {"--date", ""},
                                                      {"--date="},
                                                      {"--dry-run", "--date=2026-13-01"},
                                                      {"--drive"},
                                                      {"--drive", "C"},
                                                      {"--drive=C:/srv"},
                                                      {"--drive", "1=."},
                                                      {"--drive", "CC=."},
                                                      {"--drive=C="},
                                                      {"--drive", "C=missing"},
                                                      {"--drive", "C=/dev/null"},
                                                      {"--drive", "C=.", "--drive=c=."},
                                                      {"--drive", "C=.", "--frobnicate"}};
  for (const auto& arguments : rows) {
    // Shows the first and the last argument; for a row with a single argument both are the same.
    SCOPED_TRACE("arguments \"" + arguments[0] + "\" ... \"" + arguments.back() + "\"");
    const ProcessResult outcome = runBinary(arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    // Has to stop the test here, since back() below is undefined on an empty string.
    ASSERT_FALSE(outcome.err.empty());
    EXPECT_EQ(countOf(outcome.err, '\n'), 1) << outcome.err;
    EXPECT_EQ(outcome.err.back(), '\n');
    EXPECT_EQ(outcome.err.rfind("novlst: ", 0), 0u) << outcome.err;
    // The rows share one directory, so it must be empty after each of them: a refused command line
    // may not even create the settings.
    EXPECT_EQ(listDirectory("."), "");
  }
}

TEST_F(CommandLineTest, FirstRunWritesPlainTextWhenNotOnATerminal) {
  const ProcessResult outcome = runBinary({});
  // Status 1 goes with two files created: the first run writes its settings and list, then finds
  // no board to read.
  EXPECT_EQ(outcome.status, 1);  // the default PCBOARD.DAT is missing: no bulletin
  EXPECT_EQ(outcome.out, kFirstRun);
  // Where the settings were made, and what to edit: a first run in the wrong directory.
  EXPECT_EQ(outcome.err, createdSettingsNote() + kNoMainFile);
  EXPECT_EQ(listDirectory("."), "NOVLST.CFG NOVLST.CNF ");
  EXPECT_EQ(readFile("NOVLST.CNF"), "0\r\n");
  // Pins only the first six settings, the board file, four colours and the header height; whatever
  // follows them in the file is left open.
  EXPECT_EQ(readFile("NOVLST.CFG")
                .rfind("C:\\PCB\\PCBOARD.DAT\r\n@X08\r\n@X0F\r\n@X08\r\n@X07\r\n5\r\n", 0),
            0u);
}

TEST_F(CommandLineTest, DriveMapsTheBoardsDosPathsInBothForms) {
  // The working directory inside the board copied from DOS, two levels below drive C:.
  copyDosBoard("12-22-26", "12-21-26");
  // From here relative names, in the arguments as well as in readFile(), start in the board's
  // working directory and no longer at the top of dir_.
  std::filesystem::current_path(kDosBoardWorkingDirectory);
  // The rows mix a separate value with one joined by "=", a small with a capital drive letter, and
  // a relative with an absolute directory. "../.." from the working directory and dir_.path() are
  // the same place, so every row must give the same result.
  const std::vector<std::vector<std::string>> forms = {
      {"--drive=c=../..", "--date", "2026-12-22"},
      {"--date=2026-12-22", "--drive", "C=" + dir_.path()},
      // The drive as DOS writes it, with its colon.
      {"--drive", "C:=../..", "--date", "2026-12-22"},
      {"--drive=c:=" + dir_.path(), "--date", "2026-12-22"},
  };
  for (const auto& arguments : forms) {
    SCOPED_TRACE(arguments[0] + " " + arguments[1]);
    const ProcessResult outcome = runBinary(arguments);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    for (const char* name : {"Main Board", "Games", "Utilities"}) {
      EXPECT_NE(outcome.out.find(std::string("Creating bulletin for ") + name), std::string::npos)
          << outcome.out;
    }
    // The bulletin is looked for in the nested working directory, where the run was started.
    EXPECT_NE(readFile("NOVLST.1").find("GAMES_CD.ISO JUMPER4.ZIP\r\n"), std::string::npos);
  }
  // Goes back up before dir_ is destroyed, since Windows does not remove a directory that is still
  // a process's current one.
  std::filesystem::current_path(fsPath(dir_.path()));
}

TEST_F(CommandLineTest, FatalErrorEndsTheOpenLineAndExitsWithItsCode) {
  writeFile("NOVLST.CFG", kInvalidHeight);
  const ProcessResult outcome = runBinary({});
  EXPECT_EQ(outcome.status, 106);
  EXPECT_EQ(outcome.err,
            "novlst: error 106: invalid number \"x5\" on line 6 of NOVLST.CFG (read as "
            "setting 6, the header height, which line 6 should hold)\n");
  // The "Reading" line has no "DONE." but does end in a newline, so on a shared screen the error
  // starts on a line of its own.
  EXPECT_EQ(outcome.out, kBanner + "Reading novlst.cfg                       \n");
  EXPECT_EQ(listDirectory("."), "NOVLST.CFG ");
  EXPECT_EQ(readFile("NOVLST.CFG"), kInvalidHeight);
}

// A directory in place of the list makes the run fail halfway: NOVLST.CFG has been created by
// then, so standard error holds the note about the new settings first and the error second.
TEST_F(CommandLineTest, ExitsWithTheSystemsCodeWhenTheListIsADirectory) {
  ASSERT_TRUE(std::filesystem::create_directory("NOVLST.CNF"));
  const ProcessResult outcome = runBinary({});
  // 21 is the number of EISDIR on Linux, passed on as the exit status.
  EXPECT_EQ(outcome.status, 21);
  EXPECT_EQ(outcome.err.rfind(createdSettingsNote(), 0), 0u) << outcome.err;
  EXPECT_NE(outcome.err.find("NOVLST.CNF"), std::string::npos) << outcome.err;
  EXPECT_EQ(countOf(outcome.err, '\n'), 2) << outcome.err;
  // Finding the error exactly at the note's length proves that it follows directly, with nothing
  // in between.
  EXPECT_EQ(outcome.err.find("novlst: error 21: "), createdSettingsNote().size()) << outcome.err;
  EXPECT_EQ(outcome.out, kBanner + "Creating novlst.cfg                      DONE.\n" +
                             "Reading novlst.cnf                       \n");
  EXPECT_EQ(listDirectory("NOVLST.CNF"), "") << "nothing is created over it";
}

}  // namespace
