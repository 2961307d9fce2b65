// Whole runs of the built binary that root starts: in a directory of the board's user (user
// 65534 here, or an owner without an account) the run works as that user, gives them back
// the files an earlier root run left, and reaches only what they could; in a directory of
// root's that others may write it refuses before it reads anything. A link that another
// user swaps in and out of an own file's name at each step of its opening is never read or
// written through (the swaps come from the preload library of tests/fault). The dry run
// names every file a run could not write.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "commit/commit_journal.hpp"
#include "support/novlst_run.hpp"
#include "support/one_conference_board.hpp"
#include "support/process_run.hpp"
#include "support/scratch_copy.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

constexpr uid_t kNobody = 65534;
constexpr uid_t kUnnamed = 4242;  // no account: its files get the directory's group
constexpr gid_t kUnnamedGroup = 4243;
const std::vector<std::string> kRunDay = {"--date", "2026-03-05"};
const std::vector<std::string> kDryRunDay = {"--date", "2026-03-05", "--dry-run"};
const std::string kSecret = "root-only secret bytes";  // a line of the file SECRET

// The board of writeOneConferenceBoard() with the statistics and bulletin of an earlier day,
// and both templates.
void writeBoard() {
  writeOneConferenceBoard();
  writeFile("YESTERDA.0", crlf({"03-04-26", "5", "1", "0", "03-03-26", "4", "1", "0"}));
  writeFile("RECORD.0", crlf({"999999999", "9", "01-01-26", "0"}));
  writeFile("NOVLST.0", crlf({"an old bulletin"}));
  writeFile("NOVLST.TOP", crlf({"@X07New files in %C"}));
  writeFile("NOVLST.BOT", crlf({"@X08%F files"}));
}

const char* const kOwnFiles[] = {"NOVLST.CFG", "NOVLST.CNF", "NOVLST.TOP", "NOVLST.BOT",
                                 "YESTERDA.0", "RECORD.0",   "NOVLST.0"};

std::string userName(uid_t user) {
  const passwd* entry = ::getpwuid(user);
  return entry ? entry->pw_name : std::to_string(user);
}

gid_t primaryGroup(uid_t user) {
  const passwd* entry = ::getpwuid(user);
  return entry ? entry->pw_gid : kNobody;
}

struct Owner {
  uid_t user = 0;
  gid_t group = 0;
  bool operator==(const Owner&) const = default;
};

Owner ownerOf(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) return {static_cast<uid_t>(-1), 0};
  return {status.st_uid, status.st_gid};
}

bool isLink(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// A scratch directory that every user may pass, with a board directory "board" in it, entered
// for the life of the object.
class SharedScratch {
 public:
  SharedScratch() {
    ::chmod(scratch_.path().c_str(), 0755);
    std::filesystem::create_directory("board");
    std::filesystem::current_path("board");
    board_ = std::filesystem::current_path().string();
  }
  ~SharedScratch() {
    ::chmod(board_.c_str(), 0755);
    std::filesystem::current_path(scratch_.path());
  }
  const std::string& scratch() const { return scratch_.path(); }
  const std::string& board() const { return board_; }

 private:
  ScopedTempDir scratch_;
  std::string board_;
};

// Why a test that runs as root and lets user 65534 run the binary cannot run here ("" when
// it can).
std::string whyNotHere() {
  if (::geteuid() != 0) return "only root's runs work as another user";
  return whyUser65534CannotRun(reachableByOthers(NOVLST_BINARY));
}

TEST(RootRunTest, InAnotherUsersDirectoryTheRunWorksAsThatUserAndHealsTheBoard) {
  if (const std::string why = whyNotHere(); !why.empty()) GTEST_SKIP() << why;
  SharedScratch shared;
  // The files an earlier run by hand as root left: root's, 0644.
  writeBoard();
  ASSERT_EQ(::chown(".", kNobody, kNobody), 0);
  const Owner board = {kNobody, primaryGroup(kNobody)};

  const ProcessResult checked = runBinary(kDryRunDay);
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.err, "novlst: a run here works as " + userName(kNobody) + ", the owner of " +
                             shared.board() + "\n");

  const ProcessResult run = runBinary(kRunDay);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // a cron mail stays empty
  EXPECT_NE(readFile("NOVLST.0").find("A.ZIP"), std::string::npos);
  for (const char* name : kOwnFiles) EXPECT_TRUE(ownerOf(name) == board) << name;
  // The host's files are no files of the program: they stay root's.
  EXPECT_TRUE(ownerOf("PCBOARD.DAT") == Owner{});

  // The board user's own next run finds every file its own.
  const ProcessResult next = runBinaryUnprivileged(kRunDay);
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.err, "");

  // Files are given back only when they are regular files themselves: a link of root's is
  // neither changed nor followed (and, as no link of the user running, not read either).
  const std::string rootFile = shared.scratch() + "/ROOTFILE";
  writeFile(rootFile, "root's\n");
  std::filesystem::remove("NOVLST.BOT");
  ASSERT_EQ(::symlink(rootFile.c_str(), "NOVLST.BOT"), 0);
  const ProcessResult linked = runBinary(kDryRunDay);
  EXPECT_EQ(linked.status, EACCES) << linked.err;
  EXPECT_TRUE(ownerOf("NOVLST.BOT") == Owner{});
  EXPECT_TRUE(ownerOf(rootFile) == Owner{});
  std::filesystem::remove("NOVLST.BOT");

  // An owner without an account: its id, the directory's group, no supplementary groups.
  for (const char* name : {"NOVLST.0", "YESTERDA.0", "RECORD.0"}) std::filesystem::remove(name);
  ASSERT_EQ(::chown(".", kUnnamed, kUnnamedGroup), 0);
  const ProcessResult unnamed = runBinary(kRunDay);
  EXPECT_EQ(unnamed.status, 0) << unnamed.err;
  for (const char* name : {"NOVLST.0", "YESTERDA.0", "RECORD.0"}) {
    EXPECT_TRUE(ownerOf(name) == (Owner{kUnnamed, kUnnamedGroup})) << name;
  }
}

TEST(RootRunTest, ALinkOfTheBoardsUserReachesOnlyWhatThatUserCould) {
  if (const std::string why = whyNotHere(); !why.empty()) GTEST_SKIP() << why;
  SharedScratch shared;
  const std::string secret = shared.scratch() + "/SECRET";  // root's, 0600
  const std::string system = shared.scratch() + "/SYSTEM";  // root's, 0644
  const std::string nobody = userName(kNobody);
  struct Row {
    const char* name;
    const std::string* target;
    int status;
    std::string err;
  };
  const Row rows[] = {
      // A template the user cannot read is no template, as in their own run.
      {"NOVLST.TOP", &secret, 0, ""},
      {"YESTERDA.0", &secret, EACCES,
       "novlst: error 13: cannot read YESTERDA.0 (Permission denied)\n"},
      {"NOVLST.0", &system, EACCES,
       "novlst: error 13: cannot replace NOVLST.0 (owned by root; " + nobody +
           " may not write it)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      std::filesystem::remove_all(entry.path());
    }
    writeBoard();
    writeFile(secret, kSecret + "\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    writeFile(system, "a file of the system\n");
    std::filesystem::remove(row.name);
    ASSERT_EQ(::symlink(row.target->c_str(), row.name), 0);
    ASSERT_EQ(::lchown(row.name, kNobody, kNobody), 0);
    ASSERT_EQ(::chown(".", kNobody, kNobody), 0);
    const ProcessResult outcome = runBinary(kRunDay);
    EXPECT_EQ(outcome.status, row.status) << outcome.err;
    EXPECT_EQ(outcome.err, row.err);
    EXPECT_EQ(readFile("NOVLST.0").find(kSecret), std::string::npos);
    EXPECT_EQ(outcome.out.find(kSecret), std::string::npos);
    EXPECT_EQ(readFile(secret), kSecret + "\n");
    EXPECT_EQ(readFile(system), "a file of the system\n");
    EXPECT_TRUE(ownerOf(system) == Owner{});
  }
}

TEST(RootRunTest, ADryRunNamesTheFilesARunCouldNotWriteAndARootRunHealsThem) {
  if (const std::string why = whyNotHere(); !why.empty()) GTEST_SKIP() << why;
  SharedScratch shared;
  const std::string nobody = userName(kNobody);
  writeBoard();
  ASSERT_EQ(::chown(".", kNobody, kNobody), 0);
  for (const char* name : kOwnFiles) ASSERT_EQ(::chown(name, kNobody, kNobody), 0);
  // An earlier run by hand as root replaced these with files of root's.
  for (const char* name : {"YESTERDA.0", "NOVLST.0"}) ASSERT_EQ(::chown(name, 0, 0), 0);
  const auto refusal = [&](const char* name) {
    return std::string("cannot replace ") + name + " (owned by root; " + nobody +
           " may not write it)";
  };

  const ProcessResult checked = runBinaryUnprivileged(kDryRunDay);
  EXPECT_EQ(checked.status, 1) << checked.err;
  EXPECT_EQ(checked.err, "novlst: a run would end with error 13: " + refusal("YESTERDA.0") +
                             "\nnovlst: a run would end with error 13: " + refusal("NOVLST.0") +
                             "\n");
  const auto before = snapshot();
  const ProcessResult refused = runBinaryUnprivileged(kRunDay);
  EXPECT_EQ(refused.status, EACCES) << refused.err;
  EXPECT_EQ(refused.err, "novlst: error 13: " + refusal("YESTERDA.0") + "\n");
  EXPECT_TRUE(snapshot() == before) << "the run changed a file";

  // One run as root gives the files back; the board user's nights work again.
  EXPECT_EQ(runBinary(kRunDay).status, 0);
  const ProcessResult healed = runBinaryUnprivileged(kRunDay);
  EXPECT_EQ(healed.status, 0) << healed.err;

  // A directory that takes no new file: every file a run would write is named.
  ASSERT_EQ(::chmod(".", 0555), 0);
  const ProcessResult closed = runBinaryUnprivileged(kDryRunDay);
  EXPECT_EQ(closed.status, 1) << closed.err;
  EXPECT_NE(closed.err.find("novlst: a run would end with error 13: cannot create NOVLST.0 "
                            "(Permission denied)\n"),
            std::string::npos)
      << closed.err;
  ASSERT_EQ(::chmod(".", 0755), 0);
}

TEST(RootRunTest, InADirectoryOfRootsThatOthersMayWriteNothingIsRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's runs are refused there";
  ScopedTempDir dir;
  struct Row {
    mode_t mode;
    gid_t group;
    bool refused;
  };
  const Row rows[] = {
      {0777, 0, true},
      {01777, 0, true},  // sticky: a planted NOVLST.CFG aims the run just as well
      {0770, kUnnamedGroup, true},
      {0775, 0, false},  // root's own group
      {0755, kUnnamedGroup, false},
  };
  writeBoard();
  // A settings file that a read would end the run on (error 106).
  writeFile("NOVLST.CFG", crlf({"PCBOARD.DAT", "@X08", "@X0F", "@X08", "@X07", "x"}));
  const std::string directory = std::filesystem::current_path().string();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.mode) + " group " + std::to_string(row.group));
    ASSERT_EQ(::chown(".", 0, row.group), 0);
    ASSERT_EQ(::chmod(".", row.mode), 0);
    const auto before = snapshot();
    for (const auto& arguments : {kRunDay, kDryRunDay}) {
      const ProcessResult outcome = runBinary(arguments);
      if (!row.refused) {
        EXPECT_EQ(outcome.status, 106) << outcome.err;
        continue;
      }
      EXPECT_EQ(outcome.status, EACCES) << outcome.err;
      EXPECT_EQ(outcome.out, "");
      EXPECT_EQ(outcome.err, "novlst: error 13: cannot run as root in " + directory +
                                 " (the working directory is writable by others)\n");
      EXPECT_TRUE(snapshot() == before);
    }
  }
  ASSERT_EQ(::chmod(".", 0700), 0);
}

TEST(RootRunTest, AReplacedFileKeepsItsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give the files to others";
  ScopedTempDir dir;
  writeBoard();
  ASSERT_EQ(::chown("YESTERDA.0", kNobody, kUnnamedGroup), 0);
  ASSERT_EQ(::chown("RECORD.0", 0, kUnnamedGroup), 0);
  ASSERT_EQ(::chown("NOVLST.0", kUnnamed, kUnnamedGroup), 0);
  const ProcessResult outcome = runBinary(kRunDay);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_NE(readFile("NOVLST.0").find("A.ZIP"), std::string::npos);
  EXPECT_TRUE(ownerOf("YESTERDA.0") == (Owner{kNobody, kUnnamedGroup}));
  EXPECT_TRUE(ownerOf("RECORD.0") == (Owner{0, kUnnamedGroup}));
  EXPECT_TRUE(ownerOf("NOVLST.0") == (Owner{kUnnamed, kUnnamedGroup}));
}

// The environment that loads the preload library and has it exchange `path` with `planted`
// before and after the opens of `path` that the lists number.
std::map<std::string, std::string> swapping(const std::string& path, const std::string& planted,
                                            const std::string& before, const std::string& after) {
  // A sanitized build's runtime would refuse to start behind the preload library.
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {{"LD_PRELOAD", preloadablePath(NOVLST_FAULT_LIBRARY)},
          {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"},
          {"NOVLST_FAULT_SWAP_PATH", path},
          {"NOVLST_FAULT_SWAP_WITH", planted},
          {"NOVLST_FAULT_SWAP_BEFORE", before},
          {"NOVLST_FAULT_SWAP_AFTER", after}};
}

// Nothing the run wrote or said holds the secret: no file of the directory (links not
// followed), neither of its outputs.
void expectSecretUnread(const ProcessResult& outcome, const std::string& secret) {
  EXPECT_EQ(readFile(secret), kSecret + "\n");
  EXPECT_TRUE(ownerOf(secret) == Owner{});
  EXPECT_EQ(outcome.out.find(kSecret), std::string::npos);
  EXPECT_EQ(outcome.err.find(kSecret), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    EXPECT_EQ(readFile(entry.path().string()).find(kSecret), std::string::npos) << entry.path();
  }
}

TEST(RootRunTest, ALinkSwappedInAtAnyStepOfTheOpenIsNeverFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user (chown -h)";
  if (preloadablePath(NOVLST_FAULT_LIBRARY).empty()) GTEST_SKIP() << "no preloadable library";
  ScopedTempDir dir;
  const std::string secret = dir.path() + "/SECRET";
  const std::string board = dir.path() + "/board";
  std::filesystem::create_directory(board);
  std::filesystem::current_path(board);
  const std::string nobody = userName(kNobody);
  // Starting as the file: the link stands at the opens the lists name in turn.
  struct Step {
    const char* what;
    const char* before;
    const char* after;
    bool refused;
  };
  const Step steps[] = {
      {"the link at the open, the file at the look, the link at the reopen", "1,2", "1", true},
      {"the link at the open only", "1", "1", false},
      {"the link put there after the open", "", "1", false},
  };
  const auto plant = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      std::filesystem::remove_all(entry.path());
    }
    writeBoard();
    writeFile(secret, kSecret + "\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(secret.c_str(), ".planted"), 0);
    ASSERT_EQ(::lchown(".planted", kNobody, kNobody), 0);
  };
  const std::vector<std::string> words = {NOVLST_BINARY, "--date", "2026-03-05"};
  for (const char* name :
       {"NOVLST.CFG", "NOVLST.CNF", "NOVLST.TOP", "NOVLST.BOT", "YESTERDA.0", "RECORD.0"}) {
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(name) + ": " + step.what);
      plant();
      const ProcessResult outcome =
          runInDirectory(board, words, swapping(name, ".planted", step.before, step.after));
      expectSecretUnread(outcome, secret);
      if (step.refused) {
        EXPECT_EQ(outcome.status, EACCES) << outcome.err;
        EXPECT_EQ(outcome.err, "novlst: error 13: cannot follow the link " + std::string(name) +
                                   " (owned by " + nobody +
                                   ", neither the user running nor the owner of its directory)\n");
      } else {
        EXPECT_EQ(outcome.status, 0) << outcome.err;
      }
    }
  }

  // The journal, and a temporary file it names: judged by what was opened, and what was
  // renamed into place checked to be what was judged.
  const std::string temporary = ".NOVLST.0.novlst-a8Xk2Q";
  const auto plantJournal = [&] {
    plant();
    writeFile(temporary, "the new bulletin\r\n");
    writeFile("NOVLST.JNL", journalText({{temporary, "NOVLST.0"}}));
  };
  struct JournalStep {
    const char* path;
    const char* before;
    const char* after;
    const char* reason;
  };
  const JournalStep journalSteps[] = {
      {"NOVLST.JNL", "1", "", "it is a symbolic link, owned by "},
      {"NOVLST.JNL", "", "1", "it is a symbolic link, owned by "},
      {temporary.c_str(), "1", "", ".NOVLST.0.novlst-a8Xk2Q is no regular file"},
      {temporary.c_str(), "", "1", ".NOVLST.0.novlst-a8Xk2Q changed before it was put in place"},
  };
  for (const JournalStep& step : journalSteps) {
    SCOPED_TRACE(std::string(step.path) + " before " + step.before + " after " + step.after);
    plantJournal();
    const ProcessResult outcome =
        runInDirectory(board, words, swapping(step.path, ".planted", step.before, step.after));
    expectSecretUnread(outcome, secret);
    EXPECT_EQ(outcome.status, EACCES) << outcome.err;
    const std::string start =
        "novlst: error 13: cannot complete the interrupted commit of NOVLST.JNL (" +
        std::string(step.reason);
    EXPECT_EQ(outcome.err.rfind(start, 0), 0u) << outcome.err;
    EXPECT_FALSE(isLink("NOVLST.0"));
  }
  std::filesystem::current_path(dir.path());
}

}  // namespace
