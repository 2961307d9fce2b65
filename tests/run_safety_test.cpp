// Whole runs of the built binary that are locked out, killed or started together: a run
// that finds another at work touches nothing; a killed run leaves every file as it was or as
// a whole run writes it, and its litter goes with the next run; two runs at once end as one
// after the other would have.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.hpp"
#include "support/novlst_run.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"
#include "support/two_day_board.hpp"

namespace {

ProcessRequest runOn(const std::string& directory, const std::string& day) {
  ProcessRequest request = novlstRequest({"--date", day});
  request.directory = directory;
  return request;
}

// Holds the lock a run takes on its working directory, as another run would.
class HeldLock {
 public:
  explicit HeldLock(const std::string& directory) {
    std::string problem;
    held_ = platform::lockDirectory(directory, lock_, problem) == 0;
  }
  ~HeldLock() { release(); }
  bool held() const { return held_; }
  void release() {
    if (held_) (void)platform::closeFile(lock_);
    held_ = false;
  }

 private:
  platform::FileHandle lock_ = platform::kNoFile;
  bool held_ = false;
};

const char* const kLockedMessage =
    "novlst: error 11: cannot lock the working directory (another run holds it)\n";

TEST(RunSafetyTest, ARunThatFindsAnotherAtWorkEndsWith11AndTouchesNothing) {
  ScopedTempDir root;
  const std::string directory = root.path() + "/board";
  // Nothing yet: a run would create its settings and list. The temporary file could be the
  // other run's, being written.
  const Files before = {{".NOVLST.0.novlst-a8Xk2Q", "being written"}};
  install(directory, before);
  HeldLock other(directory);
  ASSERT_TRUE(other.held());

  const ProcessResult locked = runProcess(runOn(directory, kFirstDay));
  EXPECT_EQ(locked.status, 11);
  EXPECT_EQ(locked.out, "");
  EXPECT_EQ(locked.err, kLockedMessage);

  // A dry run takes no lock and writes nothing.
  ProcessRequest dryRun = runOn(directory, kFirstDay);
  dryRun.command.push_back("--dry-run");
  const ProcessResult checked = runProcess(dryRun);
  EXPECT_NE(checked.status, 11) << checked.err;
  EXPECT_EQ(checked.err.find(kLockedMessage), std::string::npos) << checked.err;

  // Once the other run is gone (and with it the lock file Windows needs), the directory is
  // as it was, and a run does its work and removes what was left behind.
  other.release();
  EXPECT_EQ(contentsOf(directory), before);
  const ProcessResult free = runProcess(runOn(directory, kFirstDay));
  EXPECT_EQ(free.status, 1) << free.err;  // it runs: its one conference gets no bulletin
  EXPECT_TRUE(fileExists(directory + "/NOVLST.CFG"));
  EXPECT_EQ(temporaryNames(directory), "");
}

class KilledAndOverlappingRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board_ = boardFiles(kConferences, kEntries);
    const std::string directory = root_.path() + "/serial";
    // The states that runs one after the other leave, and how long one run takes.
    install(directory, board_);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(runProcess(runOn(directory, kFirstDay)).status, 0);
    runTime_ = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    first_ = contentsOf(directory);
    ASSERT_EQ(runProcess(runOn(directory, kSecondDay)).status, 0);
    firstThenSecond_ = contentsOf(directory);
    install(directory, board_);
    ASSERT_EQ(runProcess(runOn(directory, kSecondDay)).status, 0);
    second_ = contentsOf(directory);
    ASSERT_EQ(runProcess(runOn(directory, kFirstDay)).status, 0);
    secondThenFirst_ = contentsOf(directory);
    ASSERT_NE(firstThenSecond_, secondThenFirst_);
    std::printf("[ runs     ] one run of %d conferences takes %lld ms\n", kConferences,
                static_cast<long long>(runTime_.count() / 1000));
  }

  // A pause of up to `share` of a run's time, at random.
  std::chrono::microseconds randomPause(double share) {
    std::uniform_int_distribution<long long> pick(
        0, static_cast<long long>(static_cast<double>(runTime_.count()) * share));
    return std::chrono::microseconds(pick(random_));
  }

  static constexpr int kConferences = 100;
  static constexpr int kEntries = 40;
  static constexpr int kOverlapRounds = 8;
  ScopedTempDir root_;
  Files board_;
  std::chrono::microseconds runTime_{0};
  Files first_, second_, firstThenSecond_, secondThenFirst_;
  std::mt19937 random_{20260101};
};

TEST_F(KilledAndOverlappingRunsTest, AKilledRunLeavesEveryFileOldOrNew) {
  const std::string directory = root_.path() + "/killed";
  int untouched = 0;
  int complete = 0;
  int part = 0;
  int journaled = 0;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    install(directory, board_);
    const ProcessRequest request = runOn(directory, kFirstDay);
    const StartedProcess child = startProcess(request);
    std::this_thread::sleep_for(randomPause(1.2));
    killProcess(child);
    (void)finishProcess(child);
    int old = 0;
    int renewed = 0;
    for (const auto& [name, bytes] : contentsOf(directory)) {
      if (name[0] == '.') continue;  // a temporary file: the next run removes it
      if (name == "NOVLST.JNL") {
        ++journaled;  // killed among its renames: the next run completes them
        continue;
      }
      const auto before = board_.find(name);
      const bool isOld = before != board_.end() && before->second == bytes;
      const auto after = first_.find(name);
      const bool isNew = after != first_.end() && after->second == bytes;
      EXPECT_TRUE(isOld || isNew) << name << " is neither as before nor as a whole run writes it";
      if (isOld && !isNew) ++old;
      if (isNew && !isOld) ++renewed;
    }
    (old == 0 ? complete : renewed == 0 ? untouched : part)++;
    const ProcessResult next = runProcess(request);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(temporaryNames(directory), "");
    EXPECT_EQ(contentsOf(directory), first_);
  }
  std::printf(
      "[ kills    ] left the board untouched %d, complete %d, in part %d times, a journal %d\n",
      untouched, complete, part, journaled);
}

TEST_F(KilledAndOverlappingRunsTest, TwoRunsAtOnceEndAsOneAfterTheOther) {
  const std::string directory = root_.path() + "/overlap";
  int locked = 0;
  for (int round = 0; round < kOverlapRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    install(directory, board_);
    const bool firstDayFirst = round % 2 == 0;
    const ProcessRequest early = runOn(directory, firstDayFirst ? kFirstDay : kSecondDay);
    const ProcessRequest late = runOn(directory, firstDayFirst ? kSecondDay : kFirstDay);
    const StartedProcess earlyRun = startProcess(early);
    std::this_thread::sleep_for(randomPause(1.3));
    const StartedProcess lateRun = startProcess(late);
    const ProcessResult earlyResult = finishProcess(earlyRun);
    const ProcessResult lateResult = finishProcess(lateRun);
    const Files now = contentsOf(directory);
    const Files& earlyAlone = firstDayFirst ? first_ : second_;
    const Files& lateAlone = firstDayFirst ? second_ : first_;
    // The later process may still be the first to take the lock.
    if (lateResult.status == 11 || earlyResult.status == 11) {
      ++locked;
      const ProcessResult& refused = lateResult.status == 11 ? lateResult : earlyResult;
      const ProcessResult& done = lateResult.status == 11 ? earlyResult : lateResult;
      EXPECT_EQ(refused.err, kLockedMessage);
      EXPECT_EQ(done.status, 0) << done.err;
      EXPECT_TRUE(now == (lateResult.status == 11 ? earlyAlone : lateAlone))
          << "the refused run changed files";
    } else {
      EXPECT_EQ(earlyResult.status, 0) << earlyResult.err;
      EXPECT_EQ(lateResult.status, 0) << lateResult.err;
      EXPECT_TRUE(now == firstThenSecond_ || now == secondThenFirst_)
          << "two runs left a state no order of them gives";
    }
  }
  std::printf("[ overlaps ] a run found the other at work %d of %d times\n", locked,
              kOverlapRounds);
}

}  // namespace
