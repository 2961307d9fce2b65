// The console: labels and values share a line, the open line is tracked for the error report,
// and colour escapes are written only to a terminal that wants them.
#include "files/console.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/platform.hpp"
#include "support/temp_dir.hpp"

namespace {

// Sends the console's text to a string for each test. Switching the capture resets the colours and
// the open line, but not the count of writes, which runs on from test to test.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { console::captureInto(&captured_); }
  // The console holds a bare pointer to captured_, so it must let go before the fixture is
  // destroyed.
  void TearDown() override { console::captureInto(nullptr); }
  std::string captured_;
};

TEST_F(ConsoleTest, WritesLabelsAndValuesOnOneLine) {
  console::sayLine();
  console::sayLine(9, "             Newarrivals build 0.970");
  console::setColour(8);
  console::say(8, "Reading novlst.cfg ");
  console::sayLine(7, "DONE.");
  console::say(8, "Reading ");
  // An empty value adds nothing and leaves the line open, so "Main Board" still lands behind its
  // label.
  console::say(7, "");
  console::sayLine(7, "Main Board");
  console::sayLine(7, "");
  EXPECT_EQ(
      captured_,
      "\n             Newarrivals build 0.970\nReading novlst.cfg DONE.\nReading Main Board\n\n");
}

TEST_F(ConsoleTest, WritesEachCallAtOnceInOneWrite) {
  // The rows depend on their order: finish() writes its line end only because the row before it
  // leaves a label open. Run alone, it would write nothing and the count would not rise.
  const struct {
    const char* what;
    std::function<void()> call;
    const char* text;
  } rows[] = {
      {"a label", [] { console::say(8, "Reading novlst.cfg "); }, "Reading novlst.cfg "},
      {"its value", [] { console::sayLine(7, "DONE."); }, "DONE.\n"},
      {"label and value", [] { console::sayLine(8, "Reading ", 7, "Main Board"); },
       "Reading Main Board\n"},
      {"an empty line", [] { console::sayLine(); }, "\n"},
      {"a label of its own", [] { console::say(8, "Creating novlst.cnf"); }, "Creating novlst.cnf"},
      {"finish ends it", [] { console::finish(); }, "\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    captured_.clear();
    // Only the difference is compared, since earlier tests have already raised the count.
    const std::size_t before = console::writesMade();
    row.call();
    EXPECT_EQ(console::writesMade(), before + 1);
    EXPECT_EQ(captured_, row.text);
  }
  const std::size_t before = console::writesMade();
  // writeOut() returns on empty text before it counts a write.
  console::say(7, "");
  EXPECT_EQ(console::writesMade(), before) << "nothing to show is no write";
}

TEST_F(ConsoleTest, TracksTheOpenLine) {
  EXPECT_FALSE(console::lineOpen());
  console::say(8, "");
  EXPECT_FALSE(console::lineOpen()) << "an empty text opens no line";
  console::say(8, "Reading novlst.cnf");
  EXPECT_TRUE(console::lineOpen());
  console::say(7, " more");
  EXPECT_TRUE(console::lineOpen());
  console::sayLine();
  EXPECT_FALSE(console::lineOpen());
  console::say(8, "Creating novlst.cfg");
  console::sayLine(7, "DONE.");
  EXPECT_FALSE(console::lineOpen());
  // No space is put between label and value; a label brings its own, and this one has none.
  EXPECT_EQ(captured_, "Reading novlst.cnf more\nCreating novlst.cfgDONE.\n");
}

TEST_F(ConsoleTest, FinishEndsAnOpenLineOnly) {
  console::say(8, "Reading novlst.cfg");
  console::finish();
  EXPECT_FALSE(console::lineOpen());
  EXPECT_EQ(captured_, "Reading novlst.cfg\n");
  // With the line already ended and no colour escape written, a second finish() has nothing to put
  // out.
  console::finish();
  EXPECT_EQ(captured_, "Reading novlst.cfg\n");
}

// Needs no fixture: colourWanted() judges the handle it is given and takes no notice of a capture.
TEST(ColourWantedTest, NotForAFileOrNoFileAtAll) {
  ScopedTempDir dir;
  writeFile("CAPTURE", "");
  platform::FileHandle file = platform::kNoFile;
  platform::FileFacts facts;
  ASSERT_EQ(platform::openForReading("CAPTURE", file, facts), 0);
  EXPECT_FALSE(console::colourWanted(file));
  (void)platform::closeFile(file);
  EXPECT_FALSE(console::colourWanted(platform::kNoFile));
}

}  // namespace
