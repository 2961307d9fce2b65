#include "bulletin/macros.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// A different text for every macro, so that each row shows which value went where.
MacroValues sampleValues() {
  MacroValues v;
  v.bytes = "345";
  v.files = "3";
  v.runTime = "21:30:05";
  v.runDate = "03-05-96";
  v.recordBytes = "9000";
  v.recordFiles = "40";
  v.recordDate = "01-02-96";
  v.conferenceName = "Main Board";
  v.nuked = "1";
  v.recordNuked = "4";
  v.previousDate = "03-04-96";
  v.previousBytes = "123";
  v.previousFiles = "2";
  v.previousNuked = "0";
  return v;
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int n = 0; n < times; ++n) all += text;
  return all;
}

TEST(MacrosTest, ExpandsATemplateLine) {
  struct Case {
    std::string line;
    std::string expected;
  };
  const Case cases[] = {
      // Each macro alone.
      {"%B", "345"},
      {"%F", "3"},
      {"%T", "21:30:05"},
      {"%D", "03-05-96"},
      {"%R", "9000"},
      {"%P", "40"},
      {"%O", "01-02-96"},
      {"%C", "Main Board"},
      {"%N", "1"},
      {"%S", "4"},
      {"%Y", "03-04-96"},
      {"%Z", "123"},
      {"%A", "2"},
      {"%E", "0"},
      {"New: %F files, %B bytes", "New: 3 files, 345 bytes"},
      {"%C at %T on %D", "Main Board at 21:30:05 on 03-05-96"},
      {"%%B", "%345"},
      {"100%", "100%"},
      {"%", "%"},
      {"%%", "%%"},
      {"", ""},
      {"no macros here", "no macros here"},
      // Only "%" and a capital letter of the table is a macro.
      {"%b %f %c %y", "%b %f %c %y"},
      {"% B", "% B"},
      {"%X %Q %1 %@", "%X %Q %1 %@"},
      // Every occurrence is replaced.
      {"%F %F", "3 3"},
      {"%F%F%F", "333"},
      {"%B/%B and %Z/%Z", "345/345 and 123/123"},
      // Cuts at 255: a line of 255 ending in a macro, and one that grows past 255.
      {std::string(253, 'x') + "%F", std::string(253, 'x') + "3"},
      {std::string(253, 'x') + "%B", std::string(253, 'x') + "34"},
      {std::string(250, 'x') + "%C!", std::string(250, 'x') + "Main "},
      {repeated("%C", 30), repeated("Main Board", 25) + "Main "},
      {"%D" + std::string(250, 'y'), "03-05-96" + std::string(247, 'y')},
  };
  const MacroValues values = sampleValues();
  for (const Case& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    ShortText line(c.line);
    expandLine(line, values);
    EXPECT_EQ(line.view(), c.expected);
  }
}

TEST(MacrosTest, LaterMacrosExpandWhatEarlierOnesInserted) {
  // The macros run in table order: a name (step 8) bringing in "%Y" (step 11) has it
  // expanded, while "%B" (step 1), "%D" (step 4) and "%C" (its own step) stay.
  struct Case {
    const char* conferenceName;
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"Since %Y", "%C", "Since 03-04-96"},
      {"Only %B", "%C", "Only %B"},
      {"Self %C", "%C", "Self %C"},
      {"%E%N%D", "%C", "01%D"},
      {"50%", "%CN", "501"},
      {"Board%", "%CE", "Board0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("name \"") + c.conferenceName + "\", line \"" + c.line + "\"");
    MacroValues values = sampleValues();
    values.conferenceName = c.conferenceName;
    ShortText line(c.line);
    expandLine(line, values);
    EXPECT_EQ(line.view(), c.expected);
  }
}

TEST(MacrosTest, OneStepNeverLooksAtItsOwnValues) {
  ShortText line = "%F and %F";
  expandMacro(line, 'F', "%F%F");
  EXPECT_EQ(line.view(), "%F%F and %F%F");
  ShortText unmatched = "%B stays";
  expandMacro(unmatched, 'F', "3");
  EXPECT_EQ(unmatched.view(), "%B stays");
  ShortText emptied = "%F";
  expandMacro(emptied, 'F', "");
  EXPECT_EQ(emptied.view(), "");
}

}  // namespace
