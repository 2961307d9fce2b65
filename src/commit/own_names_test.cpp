// The names the own files lie under: the upper-case name first, else its first other
// spelling in byte order; one listing serves a run, also for the files the run makes.
#include "commit/own_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "support/temp_dir.hpp"

namespace {

std::vector<std::string> listDirectoryNames() {
  std::vector<std::string> names;
  EXPECT_EQ(platform::listDirectory(".", names), 0);
  return names;
}

TEST(OwnNamesTest, FindsAnOwnFileInAnyCase) {
  const struct {
    const char* what;
    std::vector<std::string> present;
    const char* upper;
    const char* found;  // where names differ in case only
  } rows[] = {
      {"nothing there", {}, "NOVLST.CNF", "NOVLST.CNF"},
      {"upper case", {"NOVLST.CNF"}, "NOVLST.CNF", "NOVLST.CNF"},
      {"lower case", {"novlst.cnf"}, "NOVLST.CNF", "novlst.cnf"},
      {"mixed case", {"Yesterda.12"}, "YESTERDA.12", "Yesterda.12"},
      {"the upper-case name wins", {"novlst.0", "NOVLST.0", "Novlst.0"}, "NOVLST.0", "NOVLST.0"},
      {"else the first in byte order",
       {"record.3", "Record.3", "rECORD.3"},
       "RECORD.3",
       "Record.3"},
      {"another number is another file",
       {"yesterda.1", "yesterda.10"},
       "YESTERDA.100",
       "YESTERDA.100"},
      {"a longer name is another file", {"novlst.cfg~", "xnovlst.cfg"}, "NOVLST.CFG", "NOVLST.CFG"},
      {"templates too", {"novlst.top"}, "NOVLST.TOP", "novlst.top"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ScopedTempDir dir;
    for (const std::string& name : row.present) writeFile(name, "x");
    // Windows takes every spelling for the upper-case name and is never asked.
    const std::string expected = platform::namesIgnoreCase() ? row.upper : row.found;
    const OwnNames names;
    EXPECT_EQ(names.find(row.upper), expected);
    EXPECT_EQ(OwnNames(listDirectoryNames()).find(row.upper), expected);
  }
}

TEST(OwnNamesTest, ARunListsTheDirectoryOnce) {
  ScopedTempDir dir;
  writeFile("yesterda.0", "x");
  const OwnNames names;
  // What the run itself creates later keeps the name it was given at the start: the
  // upper-case one for a new file, the found one for a file it replaces.
  writeFile("record.0", "x");
  writeFile("YESTERDA.0", "x");
  if (!platform::namesIgnoreCase()) {
    EXPECT_EQ(names.find("YESTERDA.0"), "yesterda.0");
    EXPECT_EQ(names.find("RECORD.0"), "RECORD.0");
  }
}

TEST(OwnNamesTest, ComparesIgnoringAsciiCaseOnly) {
  EXPECT_TRUE(sameOwnName("novlst.cnf", "NOVLST.CNF"));
  EXPECT_TRUE(sameOwnName("NoVlSt.CnF", "NOVLST.CNF"));
  EXPECT_FALSE(sameOwnName("novlst.cn", "NOVLST.CNF"));
  EXPECT_FALSE(sameOwnName("novlst_cnf", "NOVLST.CNF"));
  EXPECT_FALSE(sameOwnName("\xE9", "\xC9"));  // no case outside ASCII
}

}  // namespace
