// Typos in the sysop's own files: the run goes on as the files say, but standard error names
// the line a mistyped colour code or a second number stands on, in the run and in the dry
// run alike; a reason that skips several conferences is said in full once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/novlst_run.hpp"
#include "support/one_conference_board.hpp"
#include "support/run_texts.hpp"
#include "support/sample_board.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

std::string settingsWith(int line, const std::string& text) {
  std::vector<std::string> lines = {"PCBOARD.DAT", "@X08", "@X0F", "@X08", "@X07", "0"};
  lines[static_cast<std::size_t>(line - 1)] = text;
  return crlf(lines);
}

// The line end in the search text keeps out conferences whose names merely begin with "Main".
// Searching on from at + 1 finds each later pass once.
int passesIn(const std::string& console) {
  int passes = 0;
  for (std::size_t at = console.find("Reading Main\n"); at != std::string::npos;
       at = console.find("Reading Main\n", at + 1)) {
    ++passes;
  }
  return passes;
}

// `text` goes between the quotes unchanged, so a trailing blank such as in "@X07 " must show up in
// the warning. The text ends its own line, which lets a row join two warnings with +.
std::string colourWarning(int line, const std::string& text) {
  return "novlst: line " + std::to_string(line) + " of NOVLST.CFG: \"" + text +
         "\" is no colour code (@X and two hexadecimal digits); the bulletins show it as it "
         "stands\n";
}

TEST(SettingWarningsTest, MistypedSettingsAreNamedAndTheRunGoesOn) {
  // Each `change` edits a freshly written board, and `err` is the whole of standard error, so a
  // row also fails on a warning it does not list. Text after a number is expected without its
  // outer blanks but with the inner ones: "0 1  3 " yields "1  3", and blanks alone yield no
  // warning.
  const struct {
    const char* what;
    std::function<void()> change;
    std::string err;
    int passes = 1;
  } rows[] = {
      {"a clean board", [] {}, ""},
      {"colour codes in either case, and an empty one",
       [] {
         // The hexadecimal digits may be in either case and an empty colour is accepted, while the
         // X must be a capital, as the "@x07" row shows.
         writeFile("NOVLST.CFG", crlf({"PCBOARD.DAT", "@X0f", "", "@XAb", "@X7F", "0"}));
       },
       ""},
      {"no @", [] { writeFile("NOVLST.CFG", settingsWith(3, "X0F")); }, colourWarning(3, "X0F")},
      {"no hexadecimal digit", [] { writeFile("NOVLST.CFG", settingsWith(2, "@X0G")); },
       colourWarning(2, "@X0G")},
      {"a small x", [] { writeFile("NOVLST.CFG", settingsWith(4, "@x07")); },
       colourWarning(4, "@x07")},
      {"a blank behind the code", [] { writeFile("NOVLST.CFG", settingsWith(5, "@X07 ")); },
       colourWarning(5, "@X07 ")},
      {"three digits, and a second colour wrong",
       [] {
         writeFile("NOVLST.CFG", crlf({"PCBOARD.DAT", "@X080", "@X0F", "08", "@X07", "0"}));
       },
       colourWarning(2, "@X080") + colourWarning(4, "08")},
      {"a word behind the header height",
       [] { writeFile("NOVLST.CFG", settingsWith(6, "0 lines")); },
       "novlst: line 6 of NOVLST.CFG: \"lines\" after the number is ignored\n"},
      {"blanks behind the header height", [] { writeFile("NOVLST.CFG", settingsWith(6, "0 \t")); },
       ""},
      {"three numbers on one line of the list", [] { writeFile("NOVLST.CNF", "0 1  3 \r\n"); },
       "novlst: line 1 of NOVLST.CNF: \"1  3\" after the number is ignored\n"},
      {"a comment on the second line of the list",
       [] { writeFile("NOVLST.CNF", "\r\n0\r\n0 ; Main again\r\n"); },
       "novlst: line 3 of NOVLST.CNF: \"; Main again\" after the number is ignored\n", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ScopedTempDir dir;
    writeOneConferenceBoard();
    row.change();
    // The dry run goes first, so it meets the board before the real run has written its files
    // there. Both must give the same standard error.
    for (const bool dryRun : {true, false}) {
      SCOPED_TRACE(dryRun ? "dry run" : "run");
      std::vector<std::string> arguments = {"--date", "2026-03-05"};
      if (dryRun) arguments.push_back("--dry-run");
      const ProcessResult outcome = runBinary(arguments);
      EXPECT_EQ(outcome.status, 0);
      // Compared whole rather than searched, so a repeated or additional message fails the row.
      EXPECT_EQ(outcome.err, row.err);
      // Conference 0 only, as the list says: one pass per line.
      EXPECT_EQ(passesIn(outcome.out), row.passes) << outcome.out;
    }
  }
}

TEST(SettingWarningsTest, TheSampleBoardRunsWithoutAWord) {
  ScopedTempDir dir;
  copySampleBoard("12-22-26", "12-21-26");
  const ProcessResult outcome = runBinary({"--dry-run", "--date", "2026-12-22"});
  // Its one skip is the conference marked as not existing.
  EXPECT_EQ(outcome.err.find("warning"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find("is ignored"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find("colour code"), std::string::npos) << outcome.err;
  // One line end means one message, and the checks above make sure that it is not one of the
  // setting warnings.
  EXPECT_EQ(countOf(outcome.err, '\n'), 1) << outcome.err;
}

TEST(SettingWarningsTest, AReasonSharedByConferencesIsSaidInFullOnce) {
  ScopedTempDir dir;
  writeOneConferenceBoard();
  writeFile("NOVLST.CFG", settingsWith(1, "MISSING.DAT"));
  // Conference 0 stands twice on purpose: its second turn must also point back to the first
  // message instead of repeating the reason. Conference 3 shows the same for a different number.
  writeFile("NOVLST.CNF", "0\r\n3\r\n0\r\n");
  for (const bool dryRun : {false, true}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    std::vector<std::string> arguments = {"--date", "2026-03-05"};
    if (dryRun) arguments.push_back("--dry-run");
    const ProcessResult outcome = runBinary(arguments);
    // The shared reason leaves no conference with a bulletin, so the status is 1 in both modes.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "novlst: conference 0: no bulletin: PCBOARD.DAT \"MISSING.DAT\" (line 1 of "
              "NOVLST.CFG) is missing\n"
              "novlst: conference 3: no bulletin: the same as conference 0\n"
              "novlst: conference 0: no bulletin: the same as conference 0\n");
  }
}

}  // namespace
