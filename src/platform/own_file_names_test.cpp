// The temporary files' names: made and recognised by the one pattern, and new at each seed.
#include "platform/own_file_names.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

namespace names = own_file_names;

TEST(OwnFileNamesTest, ATemporaryNameIsMadeAndRecognisedByOnePattern) {
  std::string made = names::temporaryStem("dir/", "YESTERDA.12");
  EXPECT_EQ(made, "dir/.YESTERDA.12.novlst-");
  names::appendUniqueLetters(made, 42);
  EXPECT_EQ(made.size(), std::string("dir/.YESTERDA.12.novlst-").size() + 6);
  EXPECT_EQ(names::temporaryTarget(made.substr(4)), "YESTERDA.12");

  const struct {
    const char* name;
    const char* target;
  } rows[] = {
      {".NOVLST.0.novlst-a8Xk2Q", "NOVLST.0"},
      {".novlst.cfg.novlst-000000", "novlst.cfg"},
      {"NOVLST.0.novlst-a8Xk2Q", ""},   // no leading dot
      {".NOVLST.0.novlst-a8Xk2", ""},   // five letters
      {".NOVLST.0.novlst-a8Xk2-", ""},  // not a letter or digit
      {".NOVLST.0.novlsT-a8Xk2Q", ""},  // the mark in another case
      {"..novlst-a8Xk2Q", ""},          // no target
  };
  for (const auto& row : rows) {
    EXPECT_EQ(names::temporaryTarget(row.name), row.target) << row.name;
  }
}

TEST(OwnFileNamesTest, NeighbouringSeedsGiveDifferentLetters) {
  std::set<std::string> seen;
  for (std::uint64_t seed = 0; seed < 20000; ++seed) {
    std::string letters;
    names::appendUniqueLetters(letters, seed);
    EXPECT_TRUE(seen.insert(letters).second) << "seed " << seed << " repeats " << letters;
  }
}

}  // namespace
