// Whole runs of the built binary cut off in their commit, and journals that no run of the
// sysop's left. strace kills the run at each rename of its commit in turn: the next run, of
// the next day, then lands the killed one's files whole first, so the two end as the two
// runs without a kill. A dry run tells of the journal and leaves it. A journal that is a
// link, no regular file or someone else's, or that names any file but the program's own, is
// refused with every file as it was.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "commit/commit_journal.hpp"
#include "support/process_run.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"
#include "support/two_day_board.hpp"

namespace {

ProcessResult runOn(const std::string& directory, const std::string& day,
                    std::vector<std::string> more = {}) {
  std::vector<std::string> words = {NOVLST_BINARY, "--date", day};
  words.insert(words.end(), more.begin(), more.end());
  return runInDirectory(directory, words);
}

bool straceWorks() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

// The rename system calls a run makes, in order, as strace shows them: the call's name and
// its line.
std::vector<std::pair<std::string, std::string>> renamesOfRun(const std::string& directory,
                                                              const std::string& day) {
  const std::string trace = directory + ".trace";
  runInDirectory(directory, {"strace", "-o", trace, "-e", "trace=rename,renameat,renameat2",
                             NOVLST_BINARY, "--date", day});
  std::vector<std::pair<std::string, std::string>> calls;
  std::istringstream lines(readFile(trace));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t open = line.find('(');
    if (open == std::string::npos || line.rfind("rename", 0) != 0) continue;
    calls.emplace_back(line.substr(0, open), line);
  }
  return calls;
}

// The target of a traced rename: its last quoted argument.
std::string renamedTo(const std::string& line) {
  const std::size_t end = line.rfind('"');
  const std::size_t start = line.rfind('"', end - 1);
  return line.substr(start + 1, end - start - 1);
}

constexpr int kConferences = 4;
constexpr const char* kJournal = "NOVLST.JNL";

class KilledCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board_ = boardFiles(kConferences, 3);
    const std::string directory = root_.path() + "/serial";
    install(directory, board_);
    ASSERT_EQ(runOn(directory, kFirstDay).status, 0);
    first_ = contentsOf(directory);
    ASSERT_EQ(runOn(directory, kSecondDay).status, 0);
    firstThenSecond_ = contentsOf(directory);
    install(directory, board_);
    ASSERT_EQ(runOn(directory, kSecondDay).status, 0);
    secondAlone_ = contentsOf(directory);
    ASSERT_NE(firstThenSecond_, secondAlone_);
  }

  // Installs the board and kills its first-day run at its `k`-th rename, before the call.
  ProcessResult killAtRename(const std::string& directory, const std::string& call, int k) {
    install(directory, board_);
    return runInDirectory(
        directory, {"strace", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                    "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(k), NOVLST_BINARY,
                    "--date", kFirstDay});
  }

  ScopedTempDir root_;
  Files board_;
  Files first_, firstThenSecond_, secondAlone_;
};

TEST_F(KilledCommitTest, AKillAtEveryRenameOfTheCommitLandsWholeAtTheNextDaysRun) {
  if (!straceWorks()) GTEST_SKIP() << "strace is missing or cannot trace here";
  const std::string directory = root_.path() + "/killed";
  install(directory, board_);
  const auto renames = renamesOfRun(directory, kFirstDay);
  ASSERT_EQ(contentsOf(directory), first_);
  // The journal's, then one per file: three files of each conference.
  ASSERT_EQ(renames.size(), 1u + 3 * kConferences);
  EXPECT_NE(renames.front().second.find(kJournal), std::string::npos) << renames.front().second;
  const std::string call = renames.front().first;
  for (int k = 1; k <= static_cast<int>(renames.size()); ++k) {
    SCOPED_TRACE("killed at rename " + std::to_string(k));
    const ProcessResult killed = killAtRename(directory, call, k);
    EXPECT_EQ(killed.status, 128 + SIGKILL) << killed.err;
    // Before its journal is in place the run changed nothing; after it, the journal stays.
    EXPECT_EQ(fileExists(directory + "/" + kJournal), k > 1);
    const ProcessResult next = runOn(directory, kSecondDay);
    EXPECT_EQ(next.status, 0) << next.err;
    if (k == 1) {
      EXPECT_EQ(next.err, "");
      EXPECT_EQ(contentsOf(directory), secondAlone_);
    } else {
      std::string placed;
      for (std::size_t i = static_cast<std::size_t>(k) - 1; i < renames.size(); ++i) {
        placed += (placed.empty() ? "" : ", ") + renamedTo(renames[i].second);
      }
      EXPECT_EQ(next.err, "novlst: completed the interrupted commit of NOVLST.JNL: " +
                              std::to_string(renames.size() - k + 1) + " of " +
                              std::to_string(renames.size() - 1) + " files put in place (" +
                              placed + ")\n");
      EXPECT_EQ(contentsOf(directory), firstThenSecond_);
    }
    EXPECT_EQ(temporaryNames(directory), "");
  }
}

TEST_F(KilledCommitTest, ADryRunTellsOfAJournalAndLeavesIt) {
  if (!straceWorks()) GTEST_SKIP() << "strace is missing or cannot trace here";
  const std::string directory = root_.path() + "/killed";
  install(directory, board_);
  const std::string call = renamesOfRun(directory, kFirstDay).front().first;
  // Killed after the journal and the first file of conference 0 (YESTERDA.0).
  ASSERT_EQ(killAtRename(directory, call, 3).status, 128 + SIGKILL);
  const Files left = contentsOf(directory);
  ASSERT_EQ(left.count(kJournal), 1u);
  const std::string temporaries = temporaryNames(directory);
  const ProcessResult checked = runOn(directory, kSecondDay, {"--dry-run"});
  EXPECT_NE(
      checked.out.find("NOVLST.JNL holds an interrupted commit: a run first puts " +
                       std::to_string(3 * kConferences - 1) + " of its " +
                       std::to_string(3 * kConferences) + " files in place: RECORD.0, NOVLST.0, "),
      std::string::npos)
      << checked.out;
  EXPECT_EQ(contentsOf(directory), left);
  EXPECT_EQ(temporaryNames(directory), temporaries);
  // The run completes it, and then does its own day.
  EXPECT_EQ(runOn(directory, kSecondDay).status, 0);
  EXPECT_EQ(contentsOf(directory), firstThenSecond_);
}

// A journal as a killed run leaves it, for the planted ones to copy.
struct Planted {
  std::string temporary;
  std::string target;
};

std::string journalOf(const std::vector<Planted>& renames) {
  std::vector<JournalEntry> entries;
  for (const Planted& rename : renames) entries.push_back({rename.temporary, rename.target});
  return journalText(entries);
}

TEST(PlantedJournalTest, AJournalNoRunOfTheSysopsLeftIsRefusedAndNothingIsWritten) {
  ScopedTempDir root;
  const std::string directory = root.path() + "/board";
  const std::string outside = root.path() + "/outside";
  std::filesystem::create_directory(outside);
  const std::string victim = outside + "/passwd";
  const std::string victimTemporary = outside + "/.passwd.novlst-a8Xk2Q";
  const std::string goodTemporary = ".NOVLST.0.novlst-a8Xk2Q";
  struct Row {
    const char* what;
    std::function<void()> plant;  // in the board's directory, the current one
    int status;
    const char* reason;  // what the message says after "NOVLST.JNL ("
  };
  const Row rows[] = {
      {"a link to a journal",
       [&] {
         writeFile(outside + "/journal", journalOf({{goodTemporary, "NOVLST.0"}}));
         ASSERT_EQ(::symlink((outside + "/journal").c_str(), kJournal), 0);
       },
       EACCES, "it is a symbolic link"},
      {"a directory", [&] { std::filesystem::create_directory(kJournal); }, EACCES,
       "it is no regular file"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(kJournal, 0644), 0); }, EACCES, "it is no regular file"},
      {"no journal at all", [&] { writeFile(kJournal, "rename NOVLST.0\n"); }, EINVAL,
       "not a journal of novlst"},
      {"a journal cut short",
       [&] {
         const std::string text = journalOf({{goodTemporary, "NOVLST.0"}});
         writeFile(kJournal, text.substr(0, text.size() - 4));
       },
       EINVAL, "no end line"},
      {"a rename of a file outside",
       [&] {
         writeFile(kJournal, journalOf({{victimTemporary, victim}}));
       },
       EINVAL, "rename 1 replaces "},
      {"a rename of a file that is not the program's",
       [&] {
         writeFile(kJournal, journalOf({{".PCBOARD.DAT.novlst-a8Xk2Q", "PCBOARD.DAT"}}));
       },
       EINVAL, "rename 1 replaces PCBOARD.DAT, which is no file of novlst"},
      {"a rename from a file that is no temporary of a run",
       [&] {
         writeFile(kJournal, journalOf({{goodTemporary, "NOVLST.0"}, {"L0.LST", "NOVLST.1"}}));
       },
       EINVAL, "rename 2 is not from a temporary file beside NOVLST.1"},
      {"a rename from a temporary in another directory",
       [&] {
         writeFile(kJournal, journalOf({{victimTemporary, "NOVLST.0"}}));
       },
       EINVAL, "rename 1 is not from a temporary file beside NOVLST.0"},
      {"a rename of an own file in another letter case",
       [&] {
         writeFile("NOVLST.0", "the bulletin\r\n");
         writeFile(".novlst.0.novlst-a8Xk2Q", "planted\n");
         writeFile(kJournal, journalOf({{".novlst.0.novlst-a8Xk2Q", "novlst.0"}}));
       },
       EINVAL, "rename 1 replaces novlst.0, but that file is NOVLST.0 here"},
      {"a journal larger than any run writes",
       [&] {
         const std::string text = journalOf({{goodTemporary, "NOVLST.0"}});
         writeFile(kJournal, text + std::string(kLargestJournal + 1 - text.size(), '\n'));
       },
       EFBIG, "it is larger than 16777216 bytes, more than a run writes"},
      {"a temporary that is a link",
       [&] {
         std::filesystem::remove(goodTemporary);
         ASSERT_EQ(::symlink(victim.c_str(), goodTemporary.c_str()), 0);
         writeFile(kJournal, journalOf({{goodTemporary, "NOVLST.0"}}));
       },
       EACCES, ".NOVLST.0.novlst-a8Xk2Q is no regular file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    install(directory, boardFiles(2, 2));
    writeFile(victim, "root:x:0:0\n");
    writeFile(victimTemporary, "planted\n");
    writeFile(directory + "/" + goodTemporary, "planted\n");
    {
      const std::string previous = std::filesystem::current_path().string();
      std::filesystem::current_path(directory);
      row.plant();
      std::filesystem::current_path(previous);
    }
    const Files before = contentsOf(directory);
    for (const bool dryRun : {true, false}) {
      const ProcessResult outcome =
          runOn(directory, kFirstDay,
                dryRun ? std::vector<std::string>{"--dry-run"} : std::vector<std::string>{});
      EXPECT_EQ(outcome.status, row.status) << outcome.err;
      const std::string start = "novlst: error " + std::to_string(row.status) +
                                ": cannot complete the interrupted commit of NOVLST.JNL (" +
                                row.reason;
      EXPECT_EQ(outcome.err.rfind(start, 0), 0u) << outcome.err;
      EXPECT_EQ(contentsOf(directory), before);
      EXPECT_EQ(readFile(victim), "root:x:0:0\n");
      EXPECT_EQ(readFile(victimTemporary), "planted\n");
    }
  }
}

// A journal of the sysop's own run may name the file an own file's link leads to.
TEST(PlantedJournalTest, ARenameBesideTheTargetOfAnOwnLinkIsCompleted) {
  ScopedTempDir root;
  const std::string directory = root.path() + "/board";
  const std::string bulletins = root.path() + "/bulletins";
  install(directory, boardFiles(1, 2));
  std::filesystem::create_directory(bulletins);
  writeFile(bulletins + "/NEWFILES", "old\r\n");
  writeFile(bulletins + "/.NEWFILES.novlst-Q2kX8a", "new\r\n");
  writeFile(directory + "/.YESTERDA.0.novlst-Q2kX8a", "done already? no\r\n");
  std::filesystem::remove(directory + "/NOVLST.0");
  ASSERT_EQ(::symlink("../bulletins/NEWFILES", (directory + "/NOVLST.0").c_str()), 0);
  writeFile(directory + "/" + kJournal,
            journalOf({{".RECORD.0.novlst-Q2kX8a", "RECORD.0"},
                       {"../bulletins/.NEWFILES.novlst-Q2kX8a", "../bulletins/NEWFILES"},
                       {".YESTERDA.0.novlst-Q2kX8a", "YESTERDA.0"}}));
  const ProcessResult checked = runOn(directory, kFirstDay, {"--dry-run"});
  EXPECT_NE(checked.out.find("NOVLST.JNL holds an interrupted commit: a run first puts 2 of its "
                             "3 files in place: ../bulletins/NEWFILES, YESTERDA.0.\n"),
            std::string::npos)
      << checked.out << checked.err;
  EXPECT_EQ(readFile(bulletins + "/NEWFILES"), "old\r\n");
  // A run completes it before it reads anything: the day's run then starts from there.
  const ProcessResult outcome = runOn(directory, kFirstDay);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err,
            "novlst: completed the interrupted commit of NOVLST.JNL: 2 of 3 files put in place "
            "(../bulletins/NEWFILES, YESTERDA.0)\n");
  EXPECT_FALSE(fileExists(directory + "/" + kJournal));
  EXPECT_EQ(temporaryNames(directory), "");
  EXPECT_EQ(temporaryNames(bulletins), "");
  EXPECT_TRUE(std::filesystem::is_symlink(directory + "/NOVLST.0"));
}

// Run as root: a journal is taken from the user running or the directory's owner, and from
// no one else.
TEST(PlantedJournalTest, AJournalOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a journal to another user";
  ScopedTempDir root;
  const std::string directory = root.path() + "/board";
  const std::string journal = directory + "/" + kJournal;
  const passwd* nobody = ::getpwuid(65534);
  const std::string owner = nobody ? nobody->pw_name : "65534";
  for (const bool directoryOwner : {false, true}) {
    SCOPED_TRACE(directoryOwner ? "the directory's owner" : "another user");
    install(directory, boardFiles(1, 2));
    writeFile(directory + "/.RECORD.0.novlst-a8Xk2Q", "1\r\n");
    writeFile(journal, journalOf({{".RECORD.0.novlst-a8Xk2Q", "RECORD.0"}}));
    ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);
    if (directoryOwner) {
      ASSERT_EQ(::chown(directory.c_str(), 65534, 65534), 0);
    }
    const Files before = contentsOf(directory);
    const ProcessResult outcome = runOn(directory, kFirstDay);
    if (directoryOwner) {
      EXPECT_EQ(outcome.status, 0) << outcome.err;
      EXPECT_FALSE(fileExists(journal));
      continue;
    }
    EXPECT_EQ(outcome.status, EACCES);
    EXPECT_EQ(outcome.err,
              "novlst: error 13: cannot complete the interrupted commit of NOVLST.JNL (owned by " +
                  owner + ", neither the user running nor the owner of the directory)\n");
    EXPECT_EQ(contentsOf(directory), before);
  }
}

}  // namespace
