// The built viewer run as a user runs it: exit statuses, error lines, what a terminal and a
// pipe receive, and the HTML page as an HTML parser reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "process_run.hpp"
#include "support/temp_dir.hpp"

namespace {

// The viewer is started with each argument list in an empty directory, and status, standard output
// and standard error are compared separately. NOVLST.0 does not exist there, so the row with
// --frob also shows that an unknown option ends the run before a file is opened: the error names
// the option, not the missing file.
TEST(ViewerRunTest, HelpVersionAndUsageErrors) {
  ScopedTempDir directory;
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // for --help: how it begins
    std::string err;
  } rows[] = {
      {{"--help"}, 0, "Usage: novlst-view [--html] FILE...\n", ""},
      {{"--version"}, 0, "novlst-view 0.970\n", ""},
      {{}, 2, "", "novlst-view: no file given (try novlst-view --help)\n"},
      {{"--html"}, 2, "", "novlst-view: no file given (try novlst-view --help)\n"},
      {{"--frob", "NOVLST.0"},
       2,
       "",
       "novlst-view: unknown option '--frob' (try novlst-view --help)\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.arguments.empty() ? "(none)" : row.arguments[0]);
    const ProcessResult result = runViewer(row.arguments);
    EXPECT_EQ(result.status, row.status);
    // The help is pinned by its first line and its mention of NO_COLOR, so its wording can change
    // without touching this test. Output in the other rows must match to the last byte.
    if (row.arguments == std::vector<std::string>{"--help"}) {
      EXPECT_EQ(result.out.substr(0, row.out.size()), row.out);
      EXPECT_NE(result.out.find("NO_COLOR"), std::string::npos);
    } else {
      EXPECT_EQ(result.out, row.out);
    }
    EXPECT_EQ(result.err, row.err);
  }
}

// One unreadable name must not stop the run. The files before and after it are still shown, the
// failures go to standard error in command-line order, and the status becomes 1.
TEST(ViewerRunTest, UnreadableFilesAreNamedAndTheOthersStillShown) {
  ScopedTempDir directory;
  writeFile("one", "First\r\n");
  writeFile("two", "@X4FSecond\r\n");
  ASSERT_TRUE(std::filesystem::create_directory("sub"));

  const ProcessResult mixed = runViewer({"one", "missing", "sub", "two"});
  EXPECT_EQ(mixed.status, 1);
  // With several names given, each file that is shown stands under a "==> name <==" heading, with
  // an empty line between two files. The missing file and the directory leave neither a heading
  // nor an extra empty line here.
  EXPECT_EQ(mixed.out, "==> one <==\nFirst\n\n==> two <==\nSecond\n");
  EXPECT_EQ(mixed.err,
            "novlst-view: cannot read missing: No such file or directory\n"
            "novlst-view: cannot read sub: Is a directory\n");

  const ProcessResult good = runViewer({"one", "two"});
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.err, "");

  const ProcessResult html = runViewer({"--html", "one", "missing"});
  EXPECT_EQ(html.status, 1);
  EXPECT_NE(html.out.find("First"), std::string::npos);
  EXPECT_EQ(html.err, "novlst-view: cannot read missing: No such file or directory\n");
}

// Names reach the file system as given, spaces and letters beyond ASCII included (UTF-8 on the
// command line; UTF-16 at the Windows API), and are shown back the same way.
TEST(ViewerRunTest, NamesBeyondAsciiOpenAndShowAsGiven) {
  ScopedTempDir directory;
  const std::u8string name = u8"B\u00fclletin \u03a9.0";
  std::ofstream(std::filesystem::path(name), std::ios::binary) << "@X1EHi\r\n";
  // A u8 literal has char8_t elements, so its bytes are copied one by one into the plain string
  // that the command line takes.
  const std::string utf8(name.begin(), name.end());
  // The literal is split because a hex escape takes every hex digit that follows: written in one
  // piece, the "b" of "brig" would become part of \x9c.
  const std::string missing =
      "\xc3\x9c"
      "brig";

  const ProcessResult result = runViewer({utf8, missing, utf8});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "==> " + utf8 + " <==\nHi\n\n==> " + utf8 + " <==\nHi\n");
  EXPECT_EQ(result.err, "novlst-view: cannot read " + missing + ": No such file or directory\n");
}

TEST(ViewerRunTest, ReadsStandardInputForADash) {
  ScopedTempDir directory;
  ProcessRequest setup;
  // Byte C4 is the code page 437 horizontal line, expected back as "─" in UTF-8. The input stops
  // right after @WAIT@ without a line end, yet the pause line must appear and end in a newline.
  setup.input = "@X1EA\xC4\r\n@WAIT@";
  const ProcessResult result = runViewer({"-"}, setup);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "A─\n-- press Enter --\n");
}

TEST(ViewerRunTest, AnOutputThatTakesNothingIsAnError) {
  if (!fullDevice()) GTEST_SKIP() << "this system has no device that is always full";
  ScopedTempDir directory;
  writeFile("NOVLST.0", "Hi\r\n");
  ProcessRequest setup;
  setup.outputPath = fullDevice();
  // "--" only ends the options, so this pass writes plain text while both passes keep the same
  // shape of command line.
  for (const char* mode : {"--html", "--"}) {
    SCOPED_TRACE(mode);
    const ProcessResult result = runViewer({mode, "NOVLST.0", "NOVLST.0"}, setup);
    EXPECT_EQ(result.status, 1);
    // Two files are written but the whole of standard error is compared, so the failure has to be
    // reported exactly once.
    EXPECT_EQ(result.err, "novlst-view: cannot write standard output: No space left on device\n");
  }
}

TEST(ViewerRunTest, ColoursOnlyWhereATerminalWantsThem) {
  ScopedTempDir directory;
  writeFile("NOVLST.0", "@X1EHi\r\n@WAIT@\r\n");
  const std::string coloured = "\x1b[0;93;44mHi\x1b[0m\n\x1b[0;7m-- press Enter --\x1b[0m\n";
  const std::string plain = "Hi\n-- press Enter --\n";
  const struct {
    const char* name;
    bool terminal;
    // No value and an empty value are different cases: the row with an empty NO_COLOR still
    // expects colours, and only "1" turns them off.
    std::optional<std::string> noColor;
    std::string term;
    // A reference to one of the two strings above, which therefore have to be declared before the
    // table and outlive it.
    const std::string& expected;
  } rows[] = {
      {"terminal", true, std::nullopt, "xterm", coloured},
      {"terminal, NO_COLOR empty", true, "", "xterm", coloured},
      {"terminal, NO_COLOR=1", true, "1", "xterm", plain},
      {"terminal, TERM=dumb", true, std::nullopt, "dumb", plain},
      {"file", false, std::nullopt, "xterm", plain},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Only the terminal rows depend on a pseudo-terminal. Passing over them one by one lets the
    // "file" row run on every system.
    if (row.terminal && noTerminalReason()) continue;
    ProcessRequest setup;
    setup.terminal = row.terminal;
    setup.environment = {{"NO_COLOR", row.noColor}, {"TERM", row.term}};
    const ProcessResult result = runViewer({"NOVLST.0"}, setup);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, row.expected);
    EXPECT_EQ(result.err, "");
  }
  // GTEST_SKIP leaves the test at once, so it stands after the loop, when the row without a
  // terminal has already been checked.
  if (noTerminalReason()) GTEST_SKIP() << "terminal rows left out: " << noTerminalReason();
  // --html writes the page on a terminal too.
  ProcessRequest terminal;
  terminal.terminal = true;
  terminal.environment = {{"TERM", "xterm"}};
  // 16 characters are the 15 of the doctype and its newline.
  EXPECT_EQ(runViewer({"--html", "NOVLST.0"}, terminal).out.substr(0, 16), "<!DOCTYPE html>\n");
}

// The page as html.parser reads it, through the checker script beside this test.
ProcessResult checkPage(const std::string& page) {
  // The page goes to a relative name that the script then opens, so a caller needs its
  // ScopedTempDir in place before calling this.
  writeFile("page.html", page);
  ProcessRequest request;
  request.command = {"/usr/bin/env", "python3", NOVLST_VIEW_TEST_DIR "/check_html.py", "page.html"};
  return runProcess(request);
}

TEST(ViewerRunTest, HtmlPageIsWellFormedAndShowsThePcColours) {
  if (noPythonReason()) GTEST_SKIP() << noPythonReason() << "; the HTML page is not checked";
  ScopedTempDir directory;
  std::string palette = "@X700";  // black on light grey, as @X00 would save instead
  // Each digit serves as the foreground colour and as the visible text: for 'A' this appends
  // "@X0AA", which is colour 0A followed by the letter A. The expected line can then be read as a
  // list of colours labelled by their own digit.
  for (const char digit : std::string("123456789ABCDEF")) {
    palette += std::string("@X0") + digit + digit;
  }
  palette += "\r\n";
  // Here the digit is the background under white text: "@X1F1" shows a 1 in white on blue. It
  // stops at 7 because the top bit of the first digit means blinking, not a brighter background.
  for (const char digit : std::string("1234567"))
    palette += std::string("@X") + digit + "F" + digit;
  // 8E is yellow on black with the blink bit set, and the B after it is text. The markup
  // characters must come back from the parser unchanged, which shows that they were escaped in the
  // page.
  palette += "\r\n@X8EB@X07 <b>&\"x\"</b> \xC9\xCD\xBB\r\n@WAIT@\r\n";
  writeFile("colours", palette);
  // The leading empty line must survive as a line of its own, seen below as "line: " with no
  // coloured run.
  writeFile("blank", "\r\nAfter a blank line\r\n");

  const ProcessResult page = runViewer({"--html", "colours", "blank"});
  ASSERT_EQ(page.status, 0);
  const ProcessResult checked = checkPage(page.out);
  EXPECT_EQ(checked.err, "");
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.out,
            "title: colours, blank\n"
            "section: colours\n"
            "line: [#000000 on #AAAAAA]0[#0000AA on #000000]1[#00AA00 on #000000]2"
            "[#00AAAA on #000000]3[#AA0000 on #000000]4[#AA00AA on #000000]5"
            "[#AA5500 on #000000]6[#AAAAAA on #000000]7[#555555 on #000000]8"
            "[#5555FF on #000000]9[#55FF55 on #000000]A[#55FFFF on #000000]B"
            "[#FF5555 on #000000]C[#FF55FF on #000000]D[#FFFF55 on #000000]E"
            "[#FFFFFF on #000000]F\n"
            "line: [#FFFFFF on #0000AA]1[#FFFFFF on #00AA00]2[#FFFFFF on #00AAAA]3"
            "[#FFFFFF on #AA0000]4[#FFFFFF on #AA00AA]5[#FFFFFF on #AA5500]6"
            "[#FFFFFF on #AAAAAA]7\n"
            "line: [#FFFF55 on #000000 blink]B[#AAAAAA on #000000] <b>&\"x\"</b> ╔═╗\n"
            "line: [#000000 on #AAAAAA]-- press Enter --\n"
            "section: blank\n"
            "line: \n"
            "line: [#AAAAAA on #000000]After a blank line\n");

  // One file: a section without a heading, the page titled by the file.
  const ProcessResult single = checkPage(runViewer({"--html", "blank"}).out);
  EXPECT_EQ(single.status, 0);
  // 29 characters cover "title: blank\n" (13), "section: \n" (10) and "line: " (6).
  EXPECT_EQ(single.out.substr(0, 29), "title: blank\nsection: \nline: ");
}

// Guards the page test above: a checker that accepted everything would make it pass for any page.
// Each row damages one span of a good page and expects status 1 and a message.
TEST(ViewerRunTest, PageCheckerCatchesABrokenPage) {
  if (noPythonReason()) GTEST_SKIP() << noPythonReason() << "; the HTML page is not checked";
  ScopedTempDir directory;
  writeFile("NOVLST.0", "Hi\r\n");
  const std::string page = runViewer({"--html", "NOVLST.0"}).out;
  const std::string span = "<span class=\"f7 b0\">Hi</span>";
  // Must hold before the loop: with the span absent, find() would give npos and replace() would
  // throw.
  ASSERT_NE(page.find(span), std::string::npos);
  const struct {
    const char* name;
    std::string replacement;
  } rows[] = {
      {"unclosed span", "<span class=\"f7 b0\">Hi"},
      {"raw ampersand", "<span class=\"f7 b0\">H&i</span>"},
      {"undefined class", "<span class=\"f7 b9\">Hi</span>"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string broken = page;
    broken.replace(broken.find(span), span.size(), row.replacement);
    const ProcessResult checked = checkPage(broken);
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err, "");
  }
}

}  // namespace
