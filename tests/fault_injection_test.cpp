// Whole runs of the built binary on a small installation of three conferences, with one
// system call made to fail by the preload library of tests/fault (a full disk, an I/O error,
// a host file gone at its open) or with host files the run may not read. After
// every run each statistics file and bulletin is either exactly as before the run or exactly
// as a clean run writes it, the files written before the failure come first, no temporary
// is left behind, and the exit status is the error's code.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/process_run.hpp"
#include "support/scratch_copy.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

extern char** environ;

namespace {

// The run date as the binary makes it from the system clock: MM-DD-YY.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%y", &local);
  return text;
}

// A listing entry with its size field after the name and its date at column 24.
std::string entry(const std::string& name, const std::string& size, const std::string& date) {
  char line[128];
  std::snprintf(line, sizeof line, "%-12s %9s %s", name.c_str(), size.c_str(), date.c_str());
  return line;
}

std::vector<std::string> conferenceBlock(const std::string& name, const std::string& listing) {
  std::vector<std::string> block(33);
  block[0] = name;
  block[14] = listing;
  return block;
}

// The files the run reads: settings, list, host files, listings and templates. The
// templates leave out %T, so what a run writes depends on the date only.
std::map<std::string, std::string> inputFiles(const std::string& date) {
  std::vector<std::string> main(30);
  for (int n = 0; n < 30; ++n) main[n] = "host line " + std::to_string(n + 1);
  main.push_back("CONF.DAT");
  std::vector<std::string> conferences = conferenceBlock("Main Board", "main.lst");
  for (const auto& [name, listing] : {std::pair{"Graphics", "gfx.lst"}, {"Programs", "prog.lst"}}) {
    const std::vector<std::string> block = conferenceBlock(name, listing);
    conferences.insert(conferences.end(), block.begin(), block.end());
  }
  const std::string header = crlf({"Uploads", "======="});
  return {
      {"NOVLST.CFG", crlf({"PCBOARD.DAT", "@X08", "@X0F", "@X08", "@X07", "2"})},
      {"NOVLST.CNF", crlf({"0", "1", "2"})},
      {"PCBOARD.DAT", crlf(main)},
      {"CONF.DAT", crlf(conferences)},
      {"main.lst", header + crlf({entry("A.ZIP", "1000", date), "   the first file",
                                  entry("B.ZIP", "*", date), entry("OLD.ZIP", "77", "01-01-90")})},
      {"gfx.lst", header + crlf({entry("PIC.GIF", "2048", date), entry("ART.JPG", "512", date)})},
      {"prog.lst", header + crlf({entry("TOOL.ZIP", "4096", date)})},
      {"NOVLST.TOP", crlf({"@X07New files in %C on %D"})},
      {"NOVLST.BOT",
       crlf({"@X08%F files (%N nuked), %B bytes; before: %Z on %Y; record %R on %O", "@WAIT@"})},
  };
}

// What an earlier day left: conferences 0 and 1 have every file, conference 2 no record and
// no bulletin yet. Every record is below today's bytes, so the run rewrites all nine files.
const std::map<std::string, std::string>& storedFiles() {
  static const std::map<std::string, std::string> files = {
      {"YESTERDA.0", crlf({"01-01-90", "100", "1", "0", "12-31-89", "50", "1", "0"})},
      {"RECORD.0", crlf({"100", "1", "01-01-90", "0"})},
      {"NOVLST.0", crlf({"an old bulletin"})},
      {"YESTERDA.1", crlf({"01-01-90", "10", "1", "0", "12-31-89", "5", "1", "0"})},
      {"RECORD.1", crlf({"10", "1", "01-01-90", "0"})},
      {"NOVLST.1", crlf({"another old bulletin"})},
      {"YESTERDA.2", crlf({"01-01-90", "0", "0", "0", "", "", "", ""})},
  };
  return files;
}

// In the order the run writes them.
const std::vector<std::string> kOutputs = {"YESTERDA.0", "RECORD.0", "NOVLST.0",
                                           "YESTERDA.1", "RECORD.1", "NOVLST.1",
                                           "YESTERDA.2", "RECORD.2", "NOVLST.2"};

std::optional<std::string> contentOf(const std::string& path) {
  if (!fileExists(path)) return std::nullopt;
  return readFile(path);
}

// Runs the binary in `directory` with `environment` added to the test's own. `unprivileged`
// runs its copy that others can reach as user and group 65534 (the caller has checked that
// setpriv can do that).
ProcessResult runBinary(const std::string& directory,
                        const std::map<std::string, std::string>& environment,
                        bool unprivileged = false) {
  if (!unprivileged) return runInDirectory(directory, {NOVLST_BINARY}, environment);
  return runInDirectory(directory,
                        {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                         reachableByOthers(NOVLST_BINARY)},
                        environment);
}

// The environment that loads the preload library, from a path LD_PRELOAD can carry (the
// caller has checked there is one). A sanitizer runtime of the binary would refuse to come
// second after it, and need not.
std::map<std::string, std::string> faultEnvironment(std::map<std::string, std::string> settings) {
  settings["LD_PRELOAD"] = preloadablePath(NOVLST_FAULT_LIBRARY);
  const char* asan = std::getenv("ASAN_OPTIONS");
  settings["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
  return settings;
}

class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (preloadablePath(NOVLST_FAULT_LIBRARY).empty()) {
      GTEST_SKIP() << "LD_PRELOAD cannot carry the path of " << NOVLST_FAULT_LIBRARY
                   << " nor of its copy under the temporary directory "
                   << std::filesystem::temp_directory_path().string();
    }
    date_ = today();
    inputs_ = inputFiles(date_);
    // The clean run, which also counts the calls that a fault can hit.
    const std::string clean = root_.path() + "/clean";
    makeInstallation(clean);
    const std::string counts = root_.path() + "/counts";
    const ProcessResult outcome =
        runBinary(clean, faultEnvironment({{"NOVLST_FAULT_COUNT_FILE", counts}}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    for (const std::string& name : kOutputs) {
      after_[name] = contentOf(clean + "/" + name);
      ASSERT_TRUE(after_[name].has_value()) << name;
      ASSERT_NE(after_[name], before(name)) << name << " is not rewritten by the run";
    }
    std::istringstream lines(readFile(counts));
    std::string kind;
    long count;
    while (lines >> kind >> count) {
      if (kind.rfind("open:", 0) == 0) {
        opens_[kind.substr(5)] = count;
      } else {
        calls_[kind] = count;
      }
    }
    ASSERT_EQ(calls_.size(), 8u) << readFile(counts);
    cleanOut_ = outcome.out;
  }

  std::optional<std::string> before(const std::string& name) const {
    const auto stored = storedFiles().find(name);
    if (stored == storedFiles().end()) return std::nullopt;
    return stored->second;
  }

  void makeInstallation(const std::string& directory) {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    std::filesystem::create_directory(directory);
    for (const auto& [name, bytes] : inputs_) writeFile(directory + "/" + name, bytes);
    for (const auto& [name, bytes] : storedFiles()) writeFile(directory + "/" + name, bytes);
  }

  // One letter per output file in write order: A as the clean run wrote it, B as before the
  // run, ? anything else.
  std::string states(const std::string& directory) const {
    std::string letters;
    for (const std::string& name : kOutputs) {
      const std::optional<std::string> now = contentOf(directory + "/" + name);
      letters += now == after_.at(name) ? 'A' : now == before(name) ? 'B' : '?';
    }
    return letters;
  }

  // No temporary or stray file, and the inputs as they were.
  void expectOnlyKnownFiles(const std::string& directory) const {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      EXPECT_NE(name[0], '.') << "temporary file left behind: " << name;
      const bool known = inputs_.count(name) > 0 ||
                         std::find(kOutputs.begin(), kOutputs.end(), name) != kOutputs.end();
      EXPECT_TRUE(known) << "unexpected file: " << name;
    }
    for (const auto& [name, bytes] : inputs_) {
      EXPECT_EQ(contentOf(directory + "/" + name), bytes) << name;
    }
  }

  ScopedTempDir root_;
  std::string date_;
  std::map<std::string, std::string> inputs_;
  std::map<std::string, std::optional<std::string>> after_;
  std::map<std::string, long> calls_;
  std::map<std::string, long> opens_;  // of the clean run, path by path
  std::string cleanOut_;               // what the clean run wrote on standard output
};

// What the clean run asked of the system: every file it reads opened once (a probe and its
// reading share the open, the templates are looked for once in the run), and its console,
// which is no terminal here, gathered into one write.
TEST_F(FaultInjectionTest, ACleanRunOpensEachFileOnceAndGathersItsConsoleIntoOneWrite) {
  for (const char* path : {"NOVLST.CFG", "NOVLST.CNF", "PCBOARD.DAT", "CONF.DAT", "main.lst",
                           "gfx.lst", "prog.lst", "NOVLST.TOP", "NOVLST.BOT", "YESTERDA.0",
                           "RECORD.0", "YESTERDA.1", "RECORD.1", "YESTERDA.2", "RECORD.2"}) {
    EXPECT_EQ(opens_[path], 1) << path;
  }
  // The bulletins are only written: each is one new temporary file.
  for (const char* path : {"NOVLST.0", "NOVLST.1", "NOVLST.2"}) EXPECT_EQ(opens_[path], 0) << path;
  // One new temporary file per output, and one for the commit's journal.
  EXPECT_EQ(calls_.at("create"), static_cast<long>(kOutputs.size()) + 1);
  // Far less than a block: all of it goes out in one write, before the commit.
  const long lines = std::count(cleanOut_.begin(), cleanOut_.end(), '\n');
  EXPECT_GT(lines, 9);
  EXPECT_EQ(calls_.at("console"), 1) << cleanOut_;
}

TEST_F(FaultInjectionTest, EveryFailingCallEndsTheRunWithEachConferenceWholeOrUntouched) {
  struct Failure {
    const char* errnoName;
    int status;
  };
  const Failure failures[] = {{"ENOSPC", 101}, {"EIO", EIO}};
  // What a failure of the k-th call of a kind leaves, file by file in write order.
  enum class Leaves {
    kConferencesBefore,  // one call per file, then one for the journal: the conferences
                         // before the failing file's new, the rest old; all old at the journal
    kAllOld,             // the flush of the data and the journal, before any rename
    kJournaled,          // the journal's rename, then one per file: the files before the
                         // failing one new, the rest old, and a journal the next run completes
    kDirectoryFlush,     // the journal's directory (all old), then the files' (all new, with
                         // the journal left, which the next run finds done)
    kWholeConferences,   // the reading of a statistics file: whole conferences new, then old
  };
  const struct {
    const char* kind;
    Leaves leaves;
  } kinds[] = {
      {"write", Leaves::kConferencesBefore},
      {"close", Leaves::kConferencesBefore},
      {"create", Leaves::kConferencesBefore},
      {"rename", Leaves::kJournaled},
      {"syncfs", Leaves::kAllOld},
      {"fsync", Leaves::kDirectoryFlush},
      {"readclose", Leaves::kWholeConferences},
  };
  // All files lie in one directory of one file system: one flush of the data, one of the
  // directory before the renames (the journal's name) and one after them.
  EXPECT_EQ(calls_.at("syncfs"), 1);
  EXPECT_EQ(calls_.at("fsync"), 2);
  const std::string directory = root_.path() + "/run";
  const std::size_t files = kOutputs.size();
  constexpr std::size_t kFilesPerConference = 3;
  const auto conferencesNew = [&](std::size_t conferences) {
    return std::string(conferences * kFilesPerConference, 'A') +
           std::string(files - conferences * kFilesPerConference, 'B');
  };
  std::map<std::string, int> survived;
  for (const Failure& failure : failures) {
    for (const auto& [kind, leaves] : kinds) {
      const long count = calls_.at(kind);
      if (leaves == Leaves::kConferencesBefore || leaves == Leaves::kJournaled) {
        EXPECT_EQ(count, static_cast<long>(files) + 1) << kind;
      }
      for (long k = 1; k <= count; ++k) {
        SCOPED_TRACE(std::string(failure.errnoName) + " on " + kind + " call " + std::to_string(k));
        makeInstallation(directory);
        const ProcessResult outcome =
            runBinary(directory, faultEnvironment({{"NOVLST_FAULT_CALLS", kind},
                                                   {"NOVLST_FAULT_AT", std::to_string(k)},
                                                   {"NOVLST_FAULT_ERRNO", failure.errnoName}}));
        if (today() != date_) GTEST_SKIP() << "the date changed during the test";
        const std::string letters = states(directory);
        EXPECT_EQ(outcome.status, failure.status) << outcome.err;
        EXPECT_EQ(outcome.err.rfind("novlst: error " + std::to_string(failure.status) + ": ", 0),
                  0u)
            << outcome.err;
        const auto file = static_cast<std::size_t>(k);  // the failing call's file, from 1
        bool journalLeft = false;
        switch (leaves) {
          case Leaves::kConferencesBefore:
            EXPECT_EQ(letters,
                      conferencesNew(file <= files ? (file - 1) / kFilesPerConference : 0));
            break;
          case Leaves::kAllOld:
            EXPECT_EQ(letters, std::string(files, 'B'));
            break;
          case Leaves::kJournaled:
            journalLeft = k > 1;
            EXPECT_EQ(letters,
                      k == 1 ? std::string(files, 'B')
                             : std::string(file - 2, 'A') + std::string(files - file + 2, 'B'));
            break;
          case Leaves::kDirectoryFlush:
            journalLeft = k > 1;
            EXPECT_EQ(letters, std::string(files, k == 1 ? 'B' : 'A'));
            break;
          case Leaves::kWholeConferences:
            EXPECT_EQ(letters.find('?'), std::string::npos) << letters;
            EXPECT_EQ(letters.find("BA"), std::string::npos) << letters;
            EXPECT_EQ(letters.find('B') % kFilesPerConference, 0u) << letters;
            break;
        }
        EXPECT_EQ(fileExists(directory + "/NOVLST.JNL"), journalLeft);
        if (journalLeft) {
          // The next run puts the rest in place before anything else, then runs as usual.
          const ProcessResult next = runBinary(directory, {});
          EXPECT_EQ(next.status, 0) << next.err;
          EXPECT_EQ(next.err.rfind("novlst: completed the interrupted commit of NOVLST.JNL: ", 0),
                    0u)
              << next.err;
          EXPECT_EQ(states(directory), std::string(files, 'A'));
        }
        expectOnlyKnownFiles(directory);
        ++survived[kind];
      }
    }
  }
  std::string summary;
  for (const auto& [kind, number] : survived) summary += " " + kind + " " + std::to_string(number);
  std::printf("[ faults   ] injected failures survived (ENOSPC and EIO):%s\n", summary.c_str());
}

// A conference listed twice: its second pass rewrites what its first one wrote. A full disk
// in the second pass drops that pass's files only, and the first pass's stand.
TEST_F(FaultInjectionTest, AConferenceListedTwiceKeepsItsFirstPassWhenTheSecondFails) {
  const std::string directory = root_.path() + "/run";
  const std::string counts = root_.path() + "/counts.twice";
  makeInstallation(directory);
  writeFile(directory + "/NOVLST.CNF", crlf({"0", "0"}));
  ASSERT_EQ(runBinary(directory, faultEnvironment({{"NOVLST_FAULT_COUNT_FILE", counts}})).status,
            0);
  if (today() != date_) GTEST_SKIP() << "the date changed during the test";
  // The second pass writes what the first did.
  EXPECT_EQ(states(directory), "AAABBBBBB");
  // Three files in the first pass; the second finds the statistics it would write in the
  // first pass's pending files, which stand, and writes only its bulletin; then the journal.
  ASSERT_NE(readFile(counts).find("write 5\n"), std::string::npos) << readFile(counts);
  for (long k = 1; k <= 5; ++k) {
    SCOPED_TRACE("full disk at write " + std::to_string(k));
    makeInstallation(directory);
    writeFile(directory + "/NOVLST.CNF", crlf({"0", "0"}));
    const ProcessResult outcome =
        runBinary(directory, faultEnvironment({{"NOVLST_FAULT_CALLS", "write"},
                                               {"NOVLST_FAULT_AT", std::to_string(k)}}));
    if (today() != date_) GTEST_SKIP() << "the date changed during the test";
    EXPECT_EQ(outcome.status, 101) << outcome.err;
    EXPECT_EQ(states(directory), k == 4 ? "AAABBBBBB" : "BBBBBBBBB");
    EXPECT_EQ(readFile(directory + "/NOVLST.CNF"), crlf({"0", "0"}));
    writeFile(directory + "/NOVLST.CNF", inputs_.at("NOVLST.CNF"));
    expectOnlyKnownFiles(directory);
  }
}

TEST_F(FaultInjectionTest, WritesThatTakeOnlyPartOfTheirBytesAreCompleted) {
  const std::string directory = root_.path() + "/run";
  for (long k = 1; k <= calls_.at("write"); ++k) {
    SCOPED_TRACE("short write " + std::to_string(k));
    makeInstallation(directory);
    const ProcessResult outcome =
        runBinary(directory, faultEnvironment({{"NOVLST_FAULT_CALLS", "write"},
                                               {"NOVLST_FAULT_AT", std::to_string(k)},
                                               {"NOVLST_FAULT_SHORT", "1"}}));
    if (today() != date_) GTEST_SKIP() << "the date changed during the test";
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(states(directory), std::string(kOutputs.size(), 'A'));
    expectOnlyKnownFiles(directory);
  }
}

// The probe of a host file keeps what it opened for the reading, so no file can pass its
// probe and be gone or forbidden when it is read; a failure at that one open is what the
// probe finds, and the pass is skipped with a line on standard error.
TEST_F(FaultInjectionTest, AHostFileIsOpenedOnceForItsProbeAndItsReading) {
  struct Row {
    const char* path;
    const char* errnoName;
    bool unlink;
    const char* failingOpen;  // of that path
    const char* states;
  };
  const Row rows[] = {
      // The reading takes the probe's open: a second open never comes, the run goes on.
      {"gfx.lst", "ENOENT", true, "2", "AAAAAAAAA"},
      {"prog.lst", "EIO", false, "2", "AAAAAAAAA"},
      {"CONF.DAT", "EACCES", false, "2", "AAAAAAAAA"},
      {"PCBOARD.DAT", "ENOENT", true, "2", "AAAAAAAAA"},
      // A file gone or unreadable at its one open is what the probe finds: the pass skips.
      {"gfx.lst", "ENOENT", true, "1", "AAABBBAAA"},
      {"prog.lst", "EIO", false, "1", "AAAAAABBB"},
      {"CONF.DAT", "EACCES", false, "1", "BBBBBBBBB"},
  };
  const std::string directory = root_.path() + "/run";
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path) + " " + row.errnoName + " at open " + row.failingOpen +
                 (row.unlink ? " (removed)" : ""));
    makeInstallation(directory);
    const ProcessResult outcome = runBinary(
        directory, faultEnvironment({{"NOVLST_FAULT_OPEN_PATH", row.path},
                                     {"NOVLST_FAULT_AT", row.failingOpen},
                                     {"NOVLST_FAULT_ERRNO", row.errnoName},
                                     {"NOVLST_FAULT_OPEN_UNLINK", row.unlink ? "1" : "0"}}));
    if (today() != date_) GTEST_SKIP() << "the date changed during the test";
    // A run that writes no bulletin at all ends with 1.
    EXPECT_EQ(outcome.status, std::string(row.states) == "BBBBBBBBB" ? 1 : 0) << outcome.err;
    EXPECT_EQ(states(directory), row.states);
    if (std::string(row.states) != "AAAAAAAAA") {
      EXPECT_NE(outcome.err.find(row.path), std::string::npos) << outcome.err;
    }
    if (row.unlink && std::string(row.failingOpen) == "1") {
      EXPECT_FALSE(fileExists(directory + "/" + row.path));
      writeFile(directory + "/" + row.path, inputs_.at(row.path));
    }
    expectOnlyKnownFiles(directory);
  }
}

// Files the run may not read or write, with the run as an ordinary user: a host file it may
// not read counts as missing and is named on standard error; a statistics file it may not
// replace ends the run untouched.
TEST_F(FaultInjectionTest, FilesTheRunMayNotReadOrWrite) {
  const bool root = ::geteuid() == 0;
  if (root) {
    const std::string why = whyUser65534CannotRun(reachableByOthers(NOVLST_BINARY));
    if (!why.empty()) GTEST_SKIP() << "running as root, and " << why;
  }
  struct Row {
    const char* file;
    mode_t mode;
    int status;
    const char* states;
    const char* console;  // a line the console must show
    const char* skipped;  // for a complete run: what standard error must name
  };
  const Row rows[] = {
      {"PCBOARD.DAT", 0000, 1, "BBBBBBBBB", "Error (Cant find PCBOARD.DAT)",
       "novlst: conference 0: no bulletin: PCBOARD.DAT \"PCBOARD.DAT\" (line 1 of NOVLST.CFG) "
       "cannot be read "
       "(Permission denied)\n"},
      {"PCBOARD.DAT", 0200, 1, "BBBBBBBBB", "Error (Cant find PCBOARD.DAT)",
       "novlst: conference 0: no bulletin: PCBOARD.DAT \"PCBOARD.DAT\" (line 1 of NOVLST.CFG) "
       "cannot be read"},
      {"CONF.DAT", 0000, 1, "BBBBBBBBB", "Reading novlst.cnf",
       "novlst: conference 0: no bulletin: conference file \"CONF.DAT\" cannot be read "
       "(Permission denied) (line 31 of PCBOARD.DAT)\n"},
      {"gfx.lst", 0000, 0, "AAABBBAAA", "Creating bulletin for Programs",
       "novlst: conference 1: no bulletin: listing \"gfx.lst\" cannot be read (Permission "
       "denied) (line 48 of the conference file)\n"},
      {"YESTERDA.1", 0000, EACCES, "AAABBBBBB", "Creating bulletin for Graphics", ""},
      {"RECORD.0", 0444, EACCES, "BBBBBBBBB", "Creating bulletin for Main Board", ""},
  };
  const std::string directory = root_.path() + "/run";
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.file) + " with mode " + std::to_string(row.mode));
    makeInstallation(directory);
    if (root) {
      // The ordinary user owns the installation, as the sysop would, and reaches it.
      ::chmod(root_.path().c_str(), 0777);
      for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
      }
      ASSERT_EQ(::chown(directory.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod((directory + "/" + row.file).c_str(), row.mode), 0);
    const ProcessResult outcome = runBinary(directory, {}, root);
    if (today() != date_) GTEST_SKIP() << "the date changed during the test";
    EXPECT_EQ(outcome.status, row.status) << outcome.err;
    EXPECT_NE(outcome.out.find(row.console), std::string::npos) << outcome.out;
    if (row.status <= 1) {  // complete: 1 when no conference got its bulletin
      EXPECT_NE(outcome.err.find(row.skipped), std::string::npos) << outcome.err;
      EXPECT_EQ(outcome.err.find("error"), std::string::npos) << outcome.err;
    } else {
      EXPECT_EQ(outcome.err.rfind("novlst: error " + std::to_string(row.status) + ": ", 0), 0u)
          << outcome.err;
    }
    EXPECT_EQ(states(directory), row.states);
    ::chmod((directory + "/" + row.file).c_str(), 0644);
    expectOnlyKnownFiles(directory);
  }
}

// A directory that takes no new file, though every file in it may be written: no file can be
// replaced whole, and none is rewritten in place, so the run ends with 13 and every file is
// as it was.
TEST_F(FaultInjectionTest, ADirectoryThatTakesNoNewFileKeepsEveryFile) {
  const bool root = ::geteuid() == 0;
  if (root) {
    const std::string why = whyUser65534CannotRun(reachableByOthers(NOVLST_BINARY));
    if (!why.empty()) GTEST_SKIP() << "running as root, and " << why;
  }
  const std::string directory = root_.path() + "/run";
  makeInstallation(directory);
  if (root) {
    // The ordinary user owns the files, as the sysop would, but not the directory.
    ::chmod(root_.path().c_str(), 0777);
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(directory.c_str(), 0755), 0);
  } else {
    ASSERT_EQ(::chmod(directory.c_str(), 0555), 0);
  }
  const ProcessResult outcome = runBinary(directory, {}, root);
  ::chmod(directory.c_str(), 0755);
  if (today() != date_) GTEST_SKIP() << "the date changed during the test";
  EXPECT_EQ(outcome.status, EACCES) << outcome.err;
  EXPECT_EQ(outcome.err, "novlst: error 13: cannot create YESTERDA.0 (Permission denied)\n");
  EXPECT_EQ(states(directory), std::string(kOutputs.size(), 'B'));
  expectOnlyKnownFiles(directory);
}

}  // namespace
