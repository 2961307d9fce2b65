// The command line as Windows users type it.
#include <gtest/gtest.h>

#include <string>

#include "support/novlst_run.hpp"
#include "support/temp_dir.hpp"

namespace {

// "/?" asks for the help as --help does, and the help's examples are typed as on Windows:
// a board's drive copied to a Windows folder, yesterday's date worked out by PowerShell.
TEST(WindowsCommandLineTest, SlashQuestionIsHelpWithWindowsExamples) {
  ScopedTempDir dir;
  const ProcessResult help = runBinary({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* example : {"--drive C=D:\\BBS\\C", "in PowerShell:",
                              "--date (Get-Date).AddDays(-1).ToString('yyyy-MM-dd')"}) {
    EXPECT_NE(help.out.find(example), std::string::npos) << example << "\n" << help.out;
  }
  for (const char* posix : {"$(", "/srv/"}) {
    EXPECT_EQ(help.out.find(posix), std::string::npos) << posix << "\n" << help.out;
  }
  const ProcessResult slash = runBinary({"/?"});
  EXPECT_EQ(slash.status, 0);
  EXPECT_EQ(slash.err, "");
  EXPECT_EQ(slash.out, help.out);
  // It stands alone, as --help does.
  const ProcessResult mixed = runBinary({"--dry-run", "/?"});
  EXPECT_EQ(mixed.status, 2);
  EXPECT_EQ(mixed.out, "");
  EXPECT_EQ(mixed.err, "novlst: /? stands alone (try novlst --help)\n");
  EXPECT_EQ(listDirectory("."), "");
}

}  // namespace
