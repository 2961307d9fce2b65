// The wildcards the viewer expands where the shell does not: a table of patterns and names,
// the cases a sysop types (bulletins only, one digit, any case on Windows) among them.
#include "platform/name_pattern.hpp"

#include <gtest/gtest.h>

namespace {

TEST(NamePatternTest, MatchesAsAPosixShellDoes) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
    bool ignoringCase;  // the answer when case is ignored
  } rows[] = {
      {"NOVLST.*", "NOVLST.0", true, true},
      {"NOVLST.*", "NOVLST.CFG", true, true},
      {"NOVLST.[0-9]*", "NOVLST.0", true, true},
      {"NOVLST.[0-9]*", "NOVLST.1000", true, true},
      {"NOVLST.[0-9]*", "NOVLST.CFG", false, false},
      {"NOVLST.[0-9]*", "NOVLST.", false, false},
      {"NOVLST.?", "NOVLST.1", true, true},
      {"NOVLST.?", "NOVLST.10", false, false},
      {"NOVLST.1?", "NOVLST.1", false, false},  // "?" is exactly one character
      {"NOVLST.9*", "NOVLST.1", false, false},
      {"novlst.*", "NOVLST.0", false, true},
      {"NOVLST.[!0-9]*", "NOVLST.CNF", true, true},
      {"NOVLST.[!0-9]*", "NOVLST.3", false, false},
      {"[a-c]", "B", false, true},
      {"*", "", true, true},
      {"*.*", "README", false, false},
      {"a*b*c", "aXXbYYc", true, true},
      {"a*b*c", "aXXbYY", false, false},
      {"[]x]", "]", true, true},
      {"a[b", "a[b", true, true},  // no "]": a "[" of its own
      {"a[b", "ab", false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.pattern) + " ~ " + row.name);
    EXPECT_EQ(matchesNamePattern(row.pattern, row.name, false), row.matches);
    EXPECT_EQ(matchesNamePattern(row.pattern, row.name, true), row.ignoringCase);
  }
  EXPECT_TRUE(isNamePattern("NOVLST.9*"));
  EXPECT_TRUE(isNamePattern("[0-9]"));
  EXPECT_FALSE(isNamePattern("NOVLST.0"));
}

}  // namespace
