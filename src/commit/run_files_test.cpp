// The run's files as one object: a run's locks the directory, sweeps a killed run's litter,
// finds the own files under their names, and holds what is written until its commit; a dry
// run's only finds the names.
#include "commit/run_files.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "commit/commit_journal.hpp"
#include "files/file_error.hpp"
#include "files/line_file.hpp"
#include "platform/platform.hpp"
#include "support/file_error_code.hpp"
#include "support/temp_dir.hpp"

namespace {

void writeOwn(RunFiles& files, const std::string& upperName, const std::string& line) {
  LineFile file(&files.blocks());
  files.bind(file, upperName);
  file.openWrite();
  file.writeLine(line);
  file.close();
}

std::string readOwn(RunFiles& files, const std::string& upperName) {
  LineFile file(&files.blocks());
  files.bind(file, upperName);
  file.openRead();
  const std::string line = file.readLine().str();
  file.close();
  return line;
}

TEST(RunFilesTest, ARunHoldsItsWritesUntilItsCommit) {
  ScopedTempDir dir;
  writeFile("yesterda.0", "old\r\n");
  writeFile(".RECORD.0.novlst-a8Xk2Q", "litter of a killed run");
  auto run = std::make_unique<RunFiles>(RunFiles::Kind::kRun);
  EXPECT_FALSE(run->dryRun());
  EXPECT_EQ(errorCodeOf([] { RunFiles second(RunFiles::Kind::kRun); }), FileError::kLocked);
  // A dry run takes no lock.
  EXPECT_EQ(errorCodeOf([] { RunFiles dry(RunFiles::Kind::kDryRun); }), 0);
  const std::string history = platform::namesIgnoreCase() ? "YESTERDA.0" : "yesterda.0";
  EXPECT_EQ(run->name("YESTERDA.0"), history);
  EXPECT_FALSE(fileExists(".RECORD.0.novlst-a8Xk2Q")) << "the litter stays";

  writeOwn(*run, "YESTERDA.0", "new");
  writeOwn(*run, "NOVLST.0", "bulletin");
  EXPECT_EQ(readFile(history), "old\r\n");
  EXPECT_EQ(readOwn(*run, "YESTERDA.0"), "new");
  // A dropped step takes its writes with it; a kept one stays for the commit.
  run->keepStep();
  writeOwn(*run, "RECORD.0", "dropped");
  run->dropStep();
  run->commit();
  EXPECT_EQ(readFile(history), "new\r\n");
  EXPECT_EQ(readFile("NOVLST.0"), "bulletin\r\n");
  EXPECT_FALSE(fileExists("RECORD.0"));
  run.reset();
  // Where names ignore case, the replaced file may keep the case it had (Wine keeps it).
  std::string listing = listDirectory(".");
  if (platform::namesIgnoreCase()) {
    for (char& c : listing) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  EXPECT_EQ(listing, "NOVLST.0 " + history + " ");
  EXPECT_EQ(errorCodeOf([] { RunFiles next(RunFiles::Kind::kRun); }), 0) << "the lock is free";
}

TEST(RunFilesTest, ARunFirstCompletesAnInterruptedCommit) {
  ScopedTempDir dir;
  writeFile(".NOVLST.3.novlst-a8Xk2Q", "landed\r\n");
  writeFile("NOVLST.JNL", journalText({{".NOVLST.3.novlst-a8Xk2Q", "NOVLST.3"}}));
  {
    const RunFiles dry(RunFiles::Kind::kDryRun);
    EXPECT_TRUE(fileExists("NOVLST.JNL")) << "a dry run completes nothing";
  }
  {
    const RunFiles run(RunFiles::Kind::kRun);
    EXPECT_EQ(readFile("NOVLST.3"), "landed\r\n");
  }
  EXPECT_EQ(listDirectory("."), "NOVLST.3 ");
}

}  // namespace
