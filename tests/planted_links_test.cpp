// Whole runs of the built binary in a working directory that others may write: an own file's
// symbolic link is followed only where the user running or the directory's owner made it, a
// link to one of the run's own descriptors is written in place, statistics are never
// replaced unread, and whether a file may be replaced is the system's answer for the process.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/novlst_run.hpp"
#include "support/one_conference_board.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

constexpr uid_t kNobody = 65534;
const std::vector<std::string> kRunDay = {"--date", "2026-03-05"};
const std::vector<std::string> kDryRunDay = {"--date", "2026-03-05", "--dry-run"};

// The board of writeOneConferenceBoard(), with an upload of 1000 bytes on the run date in
// its listing, and the statistics and bulletin of an earlier day.
void writeBoardWithStatistics() {
  writeOneConferenceBoard();
  writeFile("MAIN.LST", crlf({"A.ZIP             1000 03-05-26  An upload"}));
  writeFile("YESTERDA.0", crlf({"03-04-26", "5", "1", "0", "03-03-26", "4", "1", "0"}));
  writeFile("RECORD.0", crlf({"999999999", "9", "01-01-26", "0"}));
  writeFile("NOVLST.0", crlf({"an old bulletin"}));
}

void makeLink(const std::string& target, const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(name, ignored);
  ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0) << name;
}

void emptyCurrentDirectory() {
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::filesystem::remove_all(entry.path());
  }
}

bool isLink(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::string userName(uid_t user) {
  const passwd* entry = ::getpwuid(user);
  return entry ? entry->pw_name : std::to_string(user);
}

std::string refusal(const std::string& link, uid_t owner) {
  return "novlst: error 13: cannot follow the link " + link + " (owned by " + userName(owner) +
         ", neither the user running nor the owner of its directory)\n";
}

TEST(PlantedLinksTest, AnOwnFilesLinkThatAnotherUserMadeIsRefusedBeforeAnythingIsWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user (chown -h)";
  ScopedTempDir dir;
  struct Row {
    const char* name;    // the own file that becomes another user's link
    const char* target;  // where the link leads
    const char* named;   // the link the message names
    bool read;           // a dry run reads the file, and refuses the link as well
  };
  const Row rows[] = {
      {"NOVLST.0", "elsewhere/VICTIM", "NOVLST.0", false},
      {"YESTERDA.0", "elsewhere/VICTIM", "YESTERDA.0", true},
      {"RECORD.0", "elsewhere/VICTIM", "RECORD.0", true},
      {"NOVLST.CFG", "elsewhere/VICTIM", "NOVLST.CFG", true},
      {"NOVLST.CNF", "elsewhere/VICTIM", "NOVLST.CNF", true},
      {"NOVLST.TOP", "elsewhere/VICTIM", "NOVLST.TOP", true},
      // Own files are found in any letter case, so their links are judged in any case.
      {"novlst.bot", "elsewhere/VICTIM", "novlst.bot", false},
      // The sysop's own link, leading to another user's link.
      {"NOVLST.0", "sub/NOVLST.0", "sub/NOVLST.0 of NOVLST.0", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name + std::string(" -> ") + row.target);
    emptyCurrentDirectory();
    writeBoardWithStatistics();
    std::filesystem::create_directory("elsewhere");
    std::filesystem::create_directory("sub");
    writeFile("elsewhere/VICTIM", "root:x:0:0:root:/root:/bin/sh\n");
    makeLink(row.target, row.name);
    // A link of the user running that leads to another user's link.
    makeLink("../elsewhere/VICTIM", "sub/NOVLST.0");
    const std::string planted =
        std::string(row.target) == "sub/NOVLST.0" ? "sub/NOVLST.0" : row.name;
    ASSERT_EQ(::lchown(planted.c_str(), kNobody, kNobody), 0);
    const auto before = snapshot();

    const ProcessResult outcome = runBinary(kRunDay);
    EXPECT_EQ(outcome.status, EACCES) << outcome.err;
    EXPECT_EQ(outcome.err, refusal(row.named, kNobody));
    EXPECT_TRUE(snapshot() == before) << "the run wrote something";
    if (row.read) {
      const ProcessResult checked = runBinary(kDryRunDay);
      EXPECT_EQ(checked.status, EACCES) << checked.err;
      EXPECT_EQ(checked.err, refusal(row.named, kNobody));
    }
  }

  // The owner of the working directory could have put anything there: their link is followed
  // (by the run, which works as that owner, into a directory of theirs).
  emptyCurrentDirectory();
  writeBoardWithStatistics();
  std::filesystem::create_directory("elsewhere");
  makeLink("elsewhere/BULLETIN", "NOVLST.0");
  ASSERT_EQ(::lchown("NOVLST.0", kNobody, kNobody), 0);
  ASSERT_EQ(::chown("elsewhere", kNobody, kNobody), 0);
  ASSERT_EQ(::chown(".", kNobody, kNobody), 0);
  const ProcessResult outcome = runBinary(kRunDay);
  ASSERT_EQ(::chown(".", 0, 0), 0);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(readFile("elsewhere/BULLETIN").find("A.ZIP"), std::string::npos);
  EXPECT_TRUE(isLink("NOVLST.0"));
}

TEST(PlantedLinksTest, TheSysopsOwnLinksAreFollowedAndTheLeftoversBesideTheirTargetsRemoved) {
  ScopedTempDir dir;
  writeBoardWithStatistics();
  std::filesystem::create_directory("bulletins");
  writeFile("bulletins/BLT0", "an old bulletin\r\n");
  writeFile("bulletins/REC0", crlf({"5", "1", "03-04-26", "0"}));
  makeLink(dir.path() + "/bulletins/BLT0", "NOVLST.0");
  makeLink("bulletins/REC0", "RECORD.0");
  // What a killed run left beside the targets, and what is no temporary of theirs.
  for (const char* name : {".BLT0.novlst-a8Xk2Q", ".REC0.novlst-000000", ".BLT0.novlst-a8Xk2",
                           ".OTHER.novlst-a8Xk2Q"}) {
    writeFile(std::string("bulletins/") + name, "left behind");
  }
  // A template is only read: no run writes beside its target, so nothing there is litter.
  std::filesystem::create_directory("templates");
  writeFile("templates/TOP", "@X07New files\r\n");
  writeFile("templates/.TOP.novlst-a8Xk2Q", "someone else's");
  makeLink("templates/TOP", "NOVLST.TOP");

  const ProcessResult outcome = runBinary(kRunDay);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_TRUE(isLink("NOVLST.0"));
  EXPECT_TRUE(isLink("RECORD.0"));
  EXPECT_NE(readFile("bulletins/BLT0").find("A.ZIP"), std::string::npos);
  EXPECT_EQ(readFile("bulletins/REC0"), crlf({"1000", "1", "03-05-26", "0"}));
  EXPECT_EQ(listDirectory("bulletins"), ".BLT0.novlst-a8Xk2 .OTHER.novlst-a8Xk2Q BLT0 REC0 ");
  EXPECT_EQ(listDirectory("templates"), ".TOP.novlst-a8Xk2Q TOP ");
}

TEST(PlantedLinksTest, ALinkToOneOfTheRunsOwnDescriptorsIsWrittenInPlace) {
  for (const char* descriptor : {"/dev/stdout", "/proc/self/fd/1"}) {
    SCOPED_TRACE(descriptor);
    ScopedTempDir dir;
    writeBoardWithStatistics();
    makeLink(descriptor, "NOVLST.0");
    // Standard output is a pipe here, as a cron job's often is.
    const ProcessResult outcome = runBinary(kRunDay);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_NE(outcome.out.find("A.ZIP"), std::string::npos) << outcome.out;
    EXPECT_TRUE(isLink("NOVLST.0"));
    EXPECT_EQ(listDirectory("."),
              "CONF.DAT MAIN.LST NOVLST.0 NOVLST.CFG NOVLST.CNF PCBOARD.DAT RECORD.0 YESTERDA.0 ");
  }
}

// Runs the binary as user 65534 in the current directory; when the tests run as root, the
// directory and its files are given to that user first. Gives false (with the reason) where
// that cannot be done.
bool runUnprivileged(const std::vector<std::string>& arguments, ProcessResult& outcome,
                     std::string& reason) {
  if (::geteuid() == 0) {
    const std::string scratch = std::filesystem::current_path().parent_path().string();
    bool given = ::chmod(scratch.c_str(), 0755) == 0 && ::chown(".", kNobody, kNobody) == 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
      given = given && ::lchown(entry.path().c_str(), kNobody, kNobody) == 0;
    }
    if (!given) {
      reason = "cannot give the board to user 65534";
      return false;
    }
  }
  ProcessRequest request = novlstRequest(arguments);
  request.unprivileged = true;
  outcome = runProcess(request);
  if (outcome.status == kCouldNotDropPrivileges) {
    reason = "cannot run as user 65534 here: " + outcome.err;
    return false;
  }
  return true;
}

TEST(PlantedLinksTest, StatisticsThatCannotBeReadEndTheRunWithEveryFileUnchanged) {
  for (const char* name : {"RECORD.0", "YESTERDA.0"}) {
    SCOPED_TRACE(name);
    ScopedTempDir scratch;
    std::filesystem::create_directory("board");
    std::filesystem::current_path("board");
    writeBoardWithStatistics();
    ASSERT_EQ(::chmod(name, 0200), 0);  // written by its owner, read by no one
    const auto before = snapshot();
    for (const auto& arguments : {kRunDay, kDryRunDay}) {
      ProcessResult outcome;
      std::string reason;
      if (!runUnprivileged(arguments, outcome, reason)) GTEST_SKIP() << reason;
      EXPECT_EQ(outcome.status, EACCES) << outcome.err;
      EXPECT_EQ(outcome.err,
                "novlst: error 13: cannot read " + std::string(name) + " (Permission denied)\n");
      EXPECT_TRUE(snapshot() == before) << "the run changed a file";
    }
    std::filesystem::current_path("..");
  }
}

TEST(PlantedLinksTest, ARootRunWithoutTheRightToOverrideAccessRefusesAReadOnlyTarget) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a root run can be without CAP_DAC_OVERRIDE";
  const std::vector<std::string> withoutOverride = {"setpriv", "--inh-caps=-dac_override",
                                                    "--bounding-set=-dac_override"};
  const auto runLimited = [&](const std::vector<std::string>& arguments) {
    ProcessRequest request = novlstRequest(arguments);
    request.command.insert(request.command.begin(), withoutOverride.begin(), withoutOverride.end());
    return runProcess(request);
  };
  if (runLimited({"--version"}).status != 0) {
    GTEST_SKIP() << "setpriv cannot drop CAP_DAC_OVERRIDE here";
  }
  ScopedTempDir dir;
  writeBoardWithStatistics();
  ASSERT_EQ(::chmod("YESTERDA.0", 0444), 0);
  const auto before = snapshot();
  const ProcessResult refused = runLimited(kRunDay);
  EXPECT_EQ(refused.status, EACCES) << refused.err;
  EXPECT_EQ(refused.err,
            "novlst: error 13: cannot replace YESTERDA.0 (owned by root; root may not write it)\n");
  EXPECT_TRUE(snapshot() == before) << "the run changed a file";

  // With the capability the system lets root replace it, and so does the run.
  const ProcessResult replaced = runBinary(kRunDay);
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_NE(readFile("YESTERDA.0"), before.at("./YESTERDA.0"));
  struct stat status;
  ASSERT_EQ(::stat("YESTERDA.0", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0444u);
}

}  // namespace
