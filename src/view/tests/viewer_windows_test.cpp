// The built viewer where only Windows differs: its shell hands wildcards over unexpanded, so
// the viewer expands them itself, and "/?" asks for the help.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "process_run.hpp"
#include "support/temp_dir.hpp"

namespace {

TEST(WindowsViewerRunTest, ExpandsWildcardsInTheLastNameOfAnArgument) {
  ScopedTempDir directory;
  for (const char* name : {"NOVLST.0", "NOVLST.1", "NOVLST.10", "NOVLST.CFG", "other.txt"}) {
    writeFile(name, std::string(name) + "\r\n");
  }
  writeFile(".NOVLST.0.novlst-a1b2c3", "temporary\r\n");
  ASSERT_TRUE(std::filesystem::create_directory("board"));
  writeFile("board/NOVLST.2", "two\r\n");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string errStart;
  } rows[] = {
      // The matches in byte order, each shown under its name.
      {{"NOVLST.*"},
       0,
       "==> NOVLST.0 <==\nNOVLST.0\n\n==> NOVLST.1 <==\nNOVLST.1\n\n"
       "==> NOVLST.10 <==\nNOVLST.10\n",
       ""},
      // The directory as written stays in front; "?" is one character.
      {{"board\\NOVLST.?", "NOVLST.1?"},
       0,
       "==> board\\NOVLST.2 <==\ntwo\n\n==> NOVLST.10 <==\nNOVLST.10\n",
       ""},
      {{"--html", "board/N*"}, 0, "", ""},
      // A name beginning with "." only for a pattern that does.
      {{".NOVLST.*"}, 0, "temporary\n", ""},
      // Matching nothing, the argument stays as given, and the error names it.
      {{"NOMATCH.*", "other.txt"},
       1,
       "==> other.txt <==\nother.txt\n",
       "novlst-view: no file matches NOMATCH.*\n"},
      // Bulletins only, as the shell expands it on Linux; letter case ignored, as Windows does.
      {{"novlst.[0-9]*"},
       0,
       "==> NOVLST.0 <==\nNOVLST.0\n\n==> NOVLST.1 <==\nNOVLST.1\n\n"
       "==> NOVLST.10 <==\nNOVLST.10\n",
       ""},
      {{"NOVLST.9*"}, 1, "", "novlst-view: no file matches NOVLST.9*\n"},
      {{"/?"}, 0, "Usage: novlst-view [--html] FILE...\n", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.arguments[0]);
    const ProcessResult result = runViewer(row.arguments);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.err.substr(0, row.errStart.size()), row.errStart) << result.err;
    EXPECT_EQ(result.err.empty(), row.errStart.empty()) << result.err;
    if (row.arguments[0] == "--html") {
      EXPECT_NE(result.out.find("board/NOVLST.2"), std::string::npos) << result.out;
      EXPECT_NE(result.out.find("two"), std::string::npos) << result.out;
    } else {
      EXPECT_EQ(result.out.substr(0, row.out.size()), row.out);
    }
  }
}

}  // namespace
