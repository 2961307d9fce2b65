// The built binary where only POSIX can set the scene: a file size limit that plays a full
// disk, and a pseudo-terminal that shows the colours it writes to a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/argument_vector.hpp"
#include "support/binary_run.hpp"
#include "support/run_texts.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

// Runs the binary with standard output and standard error on a pseudo-terminal set to pass
// bytes unchanged, and `environment` added. Gives the exit status and all the terminal got.
Outcome runBinaryOnTerminal(const std::vector<std::pair<const char*, const char*>>& environment,
                            const std::vector<std::string>& arguments = {}) {
  Outcome outcome;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return outcome;
  const std::string terminalName = ::ptsname(master);
  const pid_t child = ::fork();
  if (child < 0) return outcome;
  if (child == 0) {
    ::setsid();
    const int terminal = ::open(terminalName.c_str(), O_RDWR);
    if (terminal < 0) ::_exit(126);
    termios settings;
    ::tcgetattr(terminal, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(terminal, TCSANOW, &settings);
    ::dup2(terminal, STDOUT_FILENO);
    ::dup2(terminal, STDERR_FILENO);
    ::close(terminal);
    ::close(master);
    ::unsetenv("NO_COLOR");
    ::unsetenv("TERM");
    for (const auto& [name, value] : environment) ::setenv(name, value, 1);
    std::vector<std::string> words = {NOVLST_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = argumentVector(words);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // Holding the terminal open here keeps what the child wrote readable after it has exited.
  const int holder = ::open(terminalName.c_str(), O_RDWR | O_NOCTTY);
  int status = 0;
  bool exited = false;
  for (int waited = 0; waited < 600; ++waited) {
    exited = exited || ::waitpid(child, &status, WNOHANG) == child;
    pollfd fd = {master, POLLIN, 0};
    if (::poll(&fd, 1, exited ? 0 : 50) <= 0) {
      if (exited) break;
      continue;
    }
    char buffer[4096];
    const ssize_t count = ::read(master, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    outcome.out.append(buffer, static_cast<std::size_t>(count));
  }
  if (holder >= 0) ::close(holder);
  ::close(master);
  if (!exited) exited = ::waitpid(child, &status, 0) == child;
  if (exited && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  return outcome;
}

class PosixCommandLineTest : public ::testing::Test {
 protected:
  ScopedTempDir dir_;
};

// The help's examples are a Unix shell's; "/?", Windows' way of asking for help, is no option
// here but an argument the run refuses.
TEST_F(PosixCommandLineTest, HelpShowsShellExamplesAndSlashQuestionIsNoOption) {
  const Outcome help = runBinary({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* example : {"--drive C=/srv/bbs/c", "--date \"$(date -d yesterday +%F)\""}) {
    EXPECT_NE(help.out.find(example), std::string::npos) << example << "\n" << help.out;
  }
  EXPECT_EQ(help.out.find("Get-Date"), std::string::npos) << help.out;
  const Outcome slash = runBinary({"/?"});
  EXPECT_EQ(slash.status, 2);
  EXPECT_EQ(slash.out, "");
  EXPECT_EQ(slash.err, "novlst: unexpected argument '/?' (try novlst --help)\n");
}

TEST_F(PosixCommandLineTest, ExitsWith101WhenTheDiskTakesNoMore) {
  const Outcome outcome = runBinary({}, {.fileSizeLimit = 100});
  EXPECT_EQ(outcome.status, 101);
  EXPECT_EQ(outcome.err.rfind("novlst: error 101: ", 0), 0u) << outcome.err;
  EXPECT_NE(outcome.err.find("NOVLST.CFG"), std::string::npos) << outcome.err;
  EXPECT_EQ(countOf(outcome.err, '\n'), 1) << outcome.err;
  EXPECT_EQ(outcome.out, kBanner + "Creating novlst.cfg                      \n");
  EXPECT_EQ(listDirectory("."), "") << "neither a part of the file nor its temporary stays";
  // The label stands alone before the error in one pipe too.
  const Outcome together = runBinary({}, {.fileSizeLimit = 100}, {.wrapper = {}, .onePipe = true});
  EXPECT_EQ(together.out, outcome.out + outcome.err);
}

const std::string kGrey = "\x1b[37m";
const std::string kDarkGrey = "\x1b[90m";
const std::string kLightBlue = "\x1b[94m";
const std::string kDefault = "\x1b[39m";

TEST_F(PosixCommandLineTest, ColoursATerminalAndRestoresItsDefault) {
  const Outcome outcome = runBinaryOnTerminal({{"TERM", "xterm"}});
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
  const Outcome outcome = runBinaryOnTerminal({{"TERM", "xterm"}});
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
    const Outcome outcome = runBinaryOnTerminal({{"TERM", "xterm"}, variable});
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
    Outcome shown;
    {
      ScopedTempDir board;
      writeBoardOfManyConferences();
      shown = runBinaryOnTerminal({{"TERM", "dumb"}}, arguments);
    }
    if (shown.status == 126 || shown.status == -1) GTEST_SKIP() << "no pseudo-terminal";
    ScopedTempDir board;
    writeBoardOfManyConferences();
    const Outcome piped = runBinary(arguments, {}, {.wrapper = {}, .onePipe = true});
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
