// The built binary where only POSIX can set the scene: a file size limit that plays a full
// disk, and a pseudo-terminal that shows the colours it writes to a terminal.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/novlst_run.hpp"
#include "support/run_texts.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

// Runs the binary with standard output and standard error on a pseudo-terminal set to pass
// bytes unchanged, and `environment` added. Gives the exit status and all the terminal got.
ProcessResult runBinaryOnTerminal(
    const std::vector<std::pair<const char*, const char*>>& environment,
    const std::vector<std::string>& arguments = {}) {
  ProcessRequest request = novlstRequest(arguments);
  request.environment = {{"NO_COLOR", std::nullopt}, {"TERM", std::nullopt}};
  for (const auto& [name, value] : environment) request.environment.emplace_back(name, value);
  request.terminal = true;
  request.errorOnTerminal = true;
  try {
    return runProcess(request);
  } catch (const std::runtime_error&) {
    return ProcessResult{};  // no pseudo-terminal: status -1
  }
}

// GoogleTest builds a new fixture for each test, so each starts in a temporary directory of its
// own, which the relative file names refer to.
class PosixCommandLineTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
};

// The help's examples are a Unix shell's; "/?", Windows' way of asking for help, is no option
// here but an argument the run refuses.
TEST_F(PosixCommandLineTest, HelpShowsShellExamplesAndSlashQuestionIsNoOption) {
  const ProcessResult help = runBinary({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* example : {"--drive C=/srv/bbs/c", "--date \"$(date -d yesterday +%F)\""}) {
    EXPECT_NE(help.out.find(example), std::string::npos) << example << "\n" << help.out;
  }
  EXPECT_EQ(help.out.find("Get-Date"), std::string::npos) << help.out;
  const ProcessResult slash = runBinary({"/?"});
  EXPECT_EQ(slash.status, 2);
  EXPECT_EQ(slash.out, "");
  EXPECT_EQ(slash.err, "novlst: unexpected argument '/?' (try novlst --help)\n");
}

TEST_F(PosixCommandLineTest, ExitsWith101WhenTheDiskTakesNoMore) {
  ProcessRequest request = novlstRequest({});
  request.fileSizeLimit = 100;
  const ProcessResult outcome = runProcess(request);
  EXPECT_EQ(outcome.status, 101);
  EXPECT_EQ(outcome.err.rfind("novlst: error 101: ", 0), 0u) << outcome.err;
  EXPECT_NE(outcome.err.find("NOVLST.CFG"), std::string::npos) << outcome.err;
  EXPECT_EQ(countOf(outcome.err, '\n'), 1) << outcome.err;
  EXPECT_EQ(outcome.out, kBanner + "Creating novlst.cfg                      \n");
  EXPECT_EQ(listDirectory("."), "") << "neither a part of the file nor its temporary stays";
  // The label stands alone before the error in one pipe too.
  request.onePipe = true;
  const ProcessResult together = runProcess(request);
  EXPECT_EQ(together.out, outcome.out + outcome.err);
}

// These escapes set the foreground alone. Code 39 returns to the terminal's own default colour,
// whatever that is, where 37 would force a grey.
const std::string kGrey = "\x1b[37m";
const std::string kDarkGrey = "\x1b[90m";
const std::string kLightBlue = "\x1b[94m";
const std::string kDefault = "\x1b[39m";

TEST_F(PosixCommandLineTest, ColoursATerminalAndRestoresItsDefault) {
  const ProcessResult outcome = runBinaryOnTerminal({{"TERM", "xterm"}});
  if (outcome.status == 126 || outcome.status == -1) GTEST_SKIP() << "no pseudo-terminal";
  EXPECT_EQ(outcome.status, 1);  // a first run: no bulletin
  EXPECT_EQ(outcome.out, "\n" + kLightBlue + "             Newarrivals build 0.970\n\n" +
                             kDarkGrey + "Creating novlst.cfg                      " + kGrey +
                             "DONE.\n" + createdSettingsNote() + kDarkGrey +
                             "Creating novlst.cnf                      " + kGrey +
                             "DONE.\nError (Cant find PCBOARD.DAT)\n" + kNoMainFile + kDefault);
}

TEST_F(PosixCommandLineTest, RestoresTheTerminalsColourAfterAFatalError) {
  writeFile("NOVLST.CFG", kInvalidHeight);
  const ProcessResult outcome = runBinaryOnTerminal({{"TERM", "xterm"}});
  if (outcome.status == 126 || outcome.status == -1) GTEST_SKIP() << "no pseudo-terminal";
  EXPECT_EQ(outcome.status, 106);
  EXPECT_EQ(outcome.out,
            "\n" + kLightBlue + "             Newarrivals build 0.970\n\n" + kDarkGrey +
                "Reading novlst.cfg                       \n" + kDefault +
                "novlst: error 106: invalid number \"x5\" on line 6 of NOVLST.CFG (read as "
                "setting 6, the header height, which line 6 should hold)\n");
}

TEST_F(PosixCommandLineTest, WritesNoColoursToATerminalThatAsksForNone) {
  for (const auto& variable :
       std::vector<std::pair<const char*, const char*>>{{"NO_COLOR", "1"}, {"TERM", "dumb"}}) {
    SCOPED_TRACE(std::string(variable.first) + "=" + variable.second);
    ScopedTempDir fresh;
    const ProcessResult outcome = runBinaryOnTerminal({{"TERM", "xterm"}, variable});
    if (outcome.status == 126 || outcome.status == -1) GTEST_SKIP() << "no pseudo-terminal";
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, firstRunOnTerminal());
  }
}

// A board of 400 listed conferences, every seventh of them beyond the conference file: a dry
// run's console of more than one 64 KiB block, with a report on standard error every few
// conferences.
void writeBoardOfManyConferences() {
  writeFile("NOVLST.CFG", crlf({"PCBOARD.DAT", "@X08", "@X0F", "@X08", "@X07", "0"}));
  writeFile("PCBOARD.DAT", hostLines(31, {{31, "CONF.DAT"}}));
  std::string conferences;
  std::string list;
  for (int n = 0; n < 400; ++n) {
    list += std::to_string(n % 7 == 6 ? 1000 + n : n) + "\r\n";
    if (n % 7 == 6) continue;
    conferences += hostLines(33, {{1, "Conference " + std::to_string(n)}, {15, "UP.LST"}});
  }
  writeFile("CONF.DAT", conferences);
  writeFile("NOVLST.CNF", list);
  writeFile("UP.LST", crlf({"A.ZIP             1000 03-05-26  An upload"}));
}

// Where nobody watches, the console goes out in blocks, yet a file or mail that gets both
// standard output and standard error gets the bytes a terminal shows, in the same order.
TEST_F(PosixCommandLineTest, OnePipeGetsWhatATerminalShows) {
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    std::vector<std::string> arguments = {"--date", "2026-03-05"};
    if (dryRun) arguments.push_back("--dry-run");
    ProcessResult shown;
    {
      ScopedTempDir board;
      writeBoardOfManyConferences();
      shown = runBinaryOnTerminal({{"TERM", "dumb"}}, arguments);
    }
    if (shown.status == 126 || shown.status == -1) GTEST_SKIP() << "no pseudo-terminal";
    ScopedTempDir board;
    writeBoardOfManyConferences();
    const ProcessResult piped = runBinaryInOnePipe(arguments);
    EXPECT_EQ(piped.status, shown.status);
    // The dry run's lines fill more than one block.
    if (dryRun) {
      EXPECT_GT(piped.out.size(), 64u * 1024 + 1024u);
    }
    EXPECT_EQ(countOf(piped.out, '\n'), countOf(shown.out, '\n'));
    EXPECT_EQ(piped.out, shown.out);
    EXPECT_EQ(piped.err, "");
  }
}

}  // namespace
