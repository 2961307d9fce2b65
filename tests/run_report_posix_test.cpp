// What a sysop learns from a run where only POSIX can set the scene: a listing that is a pipe
// with no writer is named with its reason, and the program's own files that exist but may not
// be read by the run's user (65534) are never created over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/novlst_run.hpp"
#include "support/one_conference_board.hpp"
#include "support/run_texts.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

// A run of the binary as user and group 65534 (see ProcessRequest::unprivileged).
ProcessResult runUnprivileged(std::vector<std::string> arguments) {
  ProcessRequest request = novlstRequest(std::move(arguments));
  request.unprivileged = true;
  return runProcess(request);
}

TEST(RunReportTest, AListingThatIsAPipeWithoutWriterIsNamed) {
  ScopedTempDir dir;
  writeOneConferenceBoard();
  std::filesystem::remove("MAIN.LST");
  ASSERT_EQ(::mkfifo("MAIN.LST", 0644), 0);
  const auto before = snapshot();
  for (const bool dryRun : {false, true}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    std::vector<std::string> arguments = {"--date", "2026-03-05"};
    if (dryRun) arguments.push_back("--dry-run");
    const ProcessResult outcome = runBinary(arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, kBanner + kReadingBoth + "Reading Main\n");
    EXPECT_EQ(outcome.err,
              "novlst: conference 0: no bulletin: listing \"MAIN.LST\" is not a regular file "
              "(line 15 of the conference file)\n");
    EXPECT_EQ(snapshot(), before) << "a pass that ends early writes nothing";
  }
}

TEST(RunReportTest, OwnFilesThatCannotBeReadAreNeverCreatedOver) {
  const ProcessResult probe = runUnprivileged({"--version"});
  if (probe.status == kCouldNotDropPrivileges)
    GTEST_SKIP() << "cannot run as user 65534 here: " << probe.err;
  for (const char* name : {"NOVLST.CFG", "NOVLST.CNF"}) {
    SCOPED_TRACE(name);
    ScopedTempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    writeOneConferenceBoard();
    writeFile("NOVLST.CNF", "0\r\n3\r\n");
    ::chmod(name, 0200);  // write-only: exists, but cannot be read
    const auto before = snapshot();
    const ProcessResult outcome = runUnprivileged({"--date", "2026-03-05"});
    EXPECT_EQ(outcome.status, 13) << outcome.err;
    EXPECT_EQ(outcome.err.rfind("novlst: error 13: cannot open " + std::string(name), 0), 0u)
        << outcome.err;
    // The error follows the label of the read it ends.
    EXPECT_EQ(outcome.out, std::string(name) == "NOVLST.CFG"
                               ? kBanner + "Reading novlst.cfg                       \n"
                               : kBanner + kReadingBoth.substr(0, kReadingBoth.find('\n') + 1) +
                                     "Reading novlst.cnf                       \n");
    EXPECT_EQ(snapshot(), before);
    ::chmod(name, 0644);
    EXPECT_EQ(readFile("NOVLST.CNF"), "0\r\n3\r\n");
  }
}

// A template that exists but may not be read is left out alike by a dry run and a run: each
// takes the default in its place.
TEST(RunReportTest, AnUnreadableTemplateGivesWayToTheDefaultInADryRunAndARun) {
  ScopedTempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  writeOneConferenceBoard();
  writeFile("NOVLST.TOP", "Top of @X0Fthe list\r\n");
  const ProcessResult probe = runUnprivileged({"--version"});
  if (probe.status == kCouldNotDropPrivileges)
    GTEST_SKIP() << "cannot run as user 65534 here: " << probe.err;
  ::chmod("NOVLST.TOP", 0200);  // write-only: exists, but cannot be read
  const auto before = snapshot();
  ProcessResult outcome = runUnprivileged({"--dry-run", "--date", "2026-03-05"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(outcome.out.find("  Bulletin from:   default title, default footer\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(snapshot(), before);
  outcome = runUnprivileged({"--date", "2026-03-05"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(readFile("NOVLST.0").find("Top of"), std::string::npos);
  EXPECT_NE(readFile("NOVLST.0").find("Newarrivals - files uploaded on 03-05-26"),
            std::string::npos);
}

}  // namespace
