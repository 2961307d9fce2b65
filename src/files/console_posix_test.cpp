// Colour escapes go to a terminal that wants them and nowhere else: a pipe, /dev/null and a
// pseudo-terminal under each TERM and NO_COLOR.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "files/console.hpp"

namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string first, because setenv or unsetenv may invalidate the
    // pointer that getenv returned.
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
  // A copy would restore the variable a second time, perhaps over a later change.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Kept as a pointer, so the name must outlive the object; the tests pass literals.
  const char* name_;
  // Empty when the variable was unset, which differs from being set to an empty string.
  std::optional<std::string> previous_;
};

TEST(ColourWantedTest, NotForAPipeOrAFile) {
  // Neither variable stands in the way of colour here, so the refusals below come from the
  // descriptors.
  ScopedEnv term("TERM", "xterm");
  ScopedEnv noColor("NO_COLOR", nullptr);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_FALSE(console::colourWanted(ends[1]));
  ::close(ends[0]);
  ::close(ends[1]);
  const int devNull = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(devNull, 0);
  EXPECT_FALSE(console::colourWanted(devNull));
  ::close(devNull);
}

TEST(ColourWantedTest, ForATerminalUnlessItSaysNo) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminal available";
  // The terminal side can be opened only after grantpt and unlockpt have succeeded on the master.
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  // A null pointer means unset. An empty NO_COLOR counts as unset, and TERM is compared whole, so
  // "dumb-ish" keeps its colours.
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
    ScopedEnv term("TERM", row.term);
    ScopedEnv noColor("NO_COLOR", row.noColor);
    EXPECT_EQ(console::colourWanted(terminal), row.wanted);
  }
  ::close(terminal);
  ::close(master);
}

}  // namespace
