// The Windows build has no SQLite: a board on the modern host gets no bulletin there, and
// every conference of it is named on standard error, the first with the build that reads it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/novlst_run.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

TEST(ModernBoardWindowsTest, EachConferenceIsSkippedNamingTheBuildThatReadsIt) {
  ScopedTempDir dir;
  std::filesystem::create_directories("board/main");
  writeFile("board/icboard.toml", "[board]\nname = \"Test board\"\n");
  writeFile("board/main/conferences.toml", "[[conference]]\nname = \"Main\"\n");
  writeFile("NOVLST.CFG", crlf({"board\\ICBOARD.TOML", "@X08", "@X0F", "@X08", "@X07", "5"}));
  writeFile("NOVLST.CNF", "0\r\n1\r\n");
  const ProcessResult run = runBinary({"--dry-run"});
  EXPECT_EQ(run.status, 1);
  const std::string reason =
      " no bulletin: board configuration \"board\\ICBOARD.TOML\" is a board on the modern host, "
      "which this build of novlst cannot read (it has no SQLite); the Linux build reads such "
      "boards\n";
  EXPECT_EQ(run.err, "novlst: conference 0:" + reason +
                         "novlst: conference 1: no bulletin: the same as conference 0\n");
  EXPECT_EQ(run.out.find("Error"), std::string::npos) << run.out;
}

}  // namespace
