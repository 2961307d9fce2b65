/*
 * Tables of inputs are run through parseViewArguments and coloursWanted, and the results compared
 * row by row. Both functions get what they need as parameters, so no process is started and the
 * environment of the test run plays no part. Each row sets a trace built from its input, which
 * names the failing case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/colour_choice.hpp"
#include "view/view_command_line.hpp"

namespace {

using Action = ViewRequest::Action;

// Arguments are judged from left to right and the first decisive one wins: "--help --bogus" is a
// help request, "--bogus --help" an error about --bogus. After "--" even "--html" is a file name.
TEST(ViewCommandLineTest, ParsesOptionsAndFiles) {
  const struct {
    std::vector<std::string> arguments;
    Action action;
    bool html;
    std::vector<std::string> files;
    std::string error;
  } rows[] = {
      {{"NOVLST.0"}, Action::kShow, false, {"NOVLST.0"}, ""},
      {{"--html", "a", "b"}, Action::kShow, true, {"a", "b"}, ""},
      {{"a", "--html"}, Action::kShow, true, {"a"}, ""},
      {{"-"}, Action::kShow, false, {"-"}, ""},
      {{"--", "--html", "-x"}, Action::kShow, false, {"--html", "-x"}, ""},
      {{}, Action::kUsageError, false, {}, "no file given"},
      {{"--html"}, Action::kUsageError, false, {}, "no file given"},
      {{"--"}, Action::kUsageError, false, {}, "no file given"},
      {{"--colour", "a"}, Action::kUsageError, false, {}, "unknown option '--colour'"},
      {{"a", "-x"}, Action::kUsageError, false, {}, "unknown option '-x'"},
      {{"--help"}, Action::kHelp, false, {}, ""},
      {{"-h", "a"}, Action::kHelp, false, {}, ""},
      {{"--version"}, Action::kVersion, false, {}, ""},
      {{"--help", "--bogus"}, Action::kHelp, false, {}, ""},
      {{"--bogus", "--help"}, Action::kUsageError, false, {}, "unknown option '--bogus'"},
  };
  for (const auto& row : rows) {
    std::string trace;
    for (const auto& argument : row.arguments) trace += "[" + argument + "]";
    SCOPED_TRACE(trace);
    const ViewRequest request = parseViewArguments(row.arguments);
    EXPECT_EQ(request.action, row.action);
    EXPECT_EQ(request.error, row.error);
    // The other actions leave html and files unchecked; the values in their rows are only fillers.
    if (row.action == Action::kShow) {
      EXPECT_EQ(request.html, row.html);
      EXPECT_EQ(request.files, row.files);
    }
  }
}

// TERM must equal "dumb" exactly to turn colours off, so "dumber" still gets them.
TEST(ColourChoiceTest, OnlyATerminalThatWantsThemGetsColours) {
  const struct {
    bool terminal;
    const char* noColor;
    const char* term;
    bool expected;
  } rows[] = {
      {true, nullptr, "xterm-256color", true},
      {true, nullptr, nullptr, true},
      {true, "", "xterm", true},  // set but empty does not count
      {true, "1", "xterm", false},
      {true, "0", "xterm", false},  // any value counts
      {true, nullptr, "dumb", false},
      {true, nullptr, "dumber", true},
      {false, nullptr, "xterm", false},
  };
  for (const auto& row : rows) {
    // A std::string must not be built from a null pointer, so unset variables are spelled out
    // here.
    SCOPED_TRACE(std::string(row.terminal ? "terminal" : "file") +
                 " NO_COLOR=" + (row.noColor ? row.noColor : "(unset)") +
                 " TERM=" + (row.term ? row.term : "(unset)"));
    EXPECT_EQ(coloursWanted(row.terminal, row.noColor, row.term), row.expected);
  }
}

}  // namespace
