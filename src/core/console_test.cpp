// The console: labels and values share a line, the open line is tracked for the error report,
// and colour escapes are written only to a terminal that wants them.
#include "core/console.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace {

// Sends the console's output into a string for each test. The console's state is one object for
// the whole process, so TearDown must take the capture away before the string dies. Setting a
// capture also resets the colours and the open line, but not the count of writes.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { console::captureInto(&captured_); }
  void TearDown() override { console::captureInto(nullptr); }
  std::string captured_;
};

TEST_F(ConsoleTest, WritesLabelsAndValuesOnOneLine) {
  console::sayLine();
  console::sayLine(9, "             Newarrivals build 0.970");
  // Only notes the wanted colour; nothing is written until text follows.
  console::setColour(8);
  console::say(8, "Reading novlst.cfg ");
  console::sayLine(7, "DONE.");
  console::say(8, "Reading ");
  console::say(7, "");
  console::sayLine(7, "Main Board");
  console::sayLine(7, "");
  EXPECT_EQ(
      captured_,
      "\n             Newarrivals build 0.970\nReading novlst.cfg DONE.\nReading Main Board\n\n");
}

TEST_F(ConsoleTest, WritesEachCallAtOnceInOneWrite) {
  // The rows run in order and share the console's state: the last one has a line to end only
  // because the row before it leaves its label open.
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
    // The count runs on from test to test, so only the difference tells anything.
    const std::size_t before = console::writesMade();
    row.call();
    EXPECT_EQ(console::writesMade(), before + 1);
    EXPECT_EQ(captured_, row.text);
  }
  const std::size_t before = console::writesMade();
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
  EXPECT_EQ(captured_, "Reading novlst.cnf more\nCreating novlst.cfgDONE.\n");
}

// The first finish() writes the missing line end and marks the line closed, so the second finds
// nothing to write. No colour reset shows up either, as a capture gets no escapes.
TEST_F(ConsoleTest, FinishEndsAnOpenLineOnly) {
  console::say(8, "Reading novlst.cfg");
  console::finish();
  EXPECT_FALSE(console::lineOpen());
  EXPECT_EQ(captured_, "Reading novlst.cfg\n");
  console::finish();
  EXPECT_EQ(captured_, "Reading novlst.cfg\n");
}

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied at once, because changing the variable may invalidate the pointer that getenv
    // returned.
    if (const char* old = ::getenv(name)) previous_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, perhaps over a later value.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Kept as a pointer, not copied: the name must outlive the object, as a literal does.
  const char* name_;
  // Empty when the variable was not set, which the destructor keeps apart from one set to an empty
  // text.
  std::optional<std::string> previous_;
};

TEST(ColourWantedTest, NotForAPipeOrAFile) {
  // With TERM and NO_COLOR both in favour of colour, only the kind of handle can cause the
  // refusal.
  ScopedEnv term("TERM", "xterm");
  ScopedEnv noColor("NO_COLOR", nullptr);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_FALSE(console::colourWanted(ends[1]));
  ::close(ends[0]);
  ::close(ends[1]);
  // A character device, yet no terminal.
  const int devNull = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(devNull, 0);
  EXPECT_FALSE(console::colourWanted(devNull));
  ::close(devNull);
}

TEST(ColourWantedTest, ForATerminalUnlessItSaysNo) {
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  // A null pointer leaves the variable unset. An empty NO_COLOR counts as not set, and TERM is
  // compared as a whole, so "dumb-ish" still gets colours while "dumb" does not.
  const struct {
    const char* term;
    const char* noColor;
    bool wanted;
  } rows[] = {
      {"xterm", nullptr, true}, {nullptr, nullptr, true}, {"dumb", nullptr, false},
      {"xterm", "1", false},    {"xterm", "", true},      {"dumb-ish", nullptr, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("TERM=") + (row.term ? row.term : "(unset)") +
                 " NO_COLOR=" + (row.noColor ? row.noColor : "(unset)"));
    // Made anew for each row, so both variables are back to their old values before the next row
    // sets its own.
    ScopedEnv term("TERM", row.term);
    ScopedEnv noColor("NO_COLOR", row.noColor);
    EXPECT_EQ(console::colourWanted(terminal), row.wanted);
  }
  ::close(terminal);
  ::close(master);
}

}  // namespace
