// Whole runs on the one-conference board that leave YESTERDA.0 and RECORD.0 as they stand when
// they already hold the bytes the run would write (a rerun on the same day): no temporary file,
// no replacement, the same bytes as ever. The bulletin is written by every run.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "files/console.hpp"
#include "run/command_line.hpp"
#include "run/driver.hpp"
#include "support/console_capture.hpp"
#include "support/evening_clock.hpp"
#include "support/one_conference_board.hpp"
#include "support/temp_dir.hpp"

namespace {

// The one-conference board with its upload of 1000 bytes dated at the date column.
void writeBoard() {
  writeOneConferenceBoard();
  writeFile("MAIN.LST", "A.ZIP            1000  03-05-26  An upload\r\n");
}

// A run at 03-05-26 21:30:05, the day of the board's one upload; gives the console.
std::string runOnTheUploadDay(const Options& options = {}) {
  const ClockReading clock = eveningOf(2026, 3, 5);
  ConsoleCapture console;
  const int status = runNovlst(clock, options);
  EXPECT_EQ(status, 0) << console.text();
  return console.take();
}

// Dates the file back by a year and gives its time stamp then: a file that stands keeps it,
// a file put in place anew has the time of its writing.
std::filesystem::file_time_type backdate(const std::string& path) {
  const auto now = std::filesystem::last_write_time(path);
  std::filesystem::last_write_time(path, now - std::chrono::hours(24 * 365));
  return std::filesystem::last_write_time(path);
}

const std::string kToday = "03-05-26\r\n1000\r\n1\r\n0\r\n";
const std::string kBoardFiles = "CONF.DAT MAIN.LST NOVLST.0 NOVLST.CFG NOVLST.CNF PCBOARD.DAT ";

TEST(SameDayRerunTest, ARerunLeavesTheStatisticsFilesAndRewritesTheBulletin) {
  ScopedTempDir dir;
  writeBoard();
  runOnTheUploadDay();
  const std::string history = readFile("YESTERDA.0");
  const std::string record = readFile("RECORD.0");
  ASSERT_EQ(history, kToday + kToday);
  ASSERT_EQ(record, "1000\r\n1\r\n03-05-26\r\n0\r\n");
  const auto historyTime = backdate("YESTERDA.0");
  const auto recordTime = backdate("RECORD.0");
  const auto bulletinTime = backdate("NOVLST.0");

  // A dry run tells it: a run would write the bulletin alone.
  Options dryRun;
  dryRun.dryRun = true;
  const std::string shown = runOnTheUploadDay(dryRun);
  EXPECT_NE(shown.find("  A run writes:    NOVLST.0\n"), std::string::npos) << shown;

  runOnTheUploadDay();
  EXPECT_EQ(readFile("YESTERDA.0"), history);
  EXPECT_EQ(readFile("RECORD.0"), record);
  EXPECT_TRUE(std::filesystem::last_write_time("YESTERDA.0") == historyTime);
  EXPECT_TRUE(std::filesystem::last_write_time("RECORD.0") == recordTime);
  EXPECT_FALSE(std::filesystem::last_write_time("NOVLST.0") == bulletinTime);
  EXPECT_EQ(listDirectory("."), kBoardFiles + "RECORD.0 YESTERDA.0 ");
}

TEST(SameDayRerunTest, AConferenceListedTwiceEndsWithTheFilesOfOnePass) {
  // A new day, and the same day again: the second pass reads the first one's pending files,
  // which hold what it would write, so they are what the run leaves.
  const std::string yesterday = "03-04-26\r\n700\r\n7\r\n2\r\n03-01-26\r\n10\r\n1\r\n0\r\n";
  for (const bool sameDay : {false, true}) {
    SCOPED_TRACE(sameDay ? "same day" : "new day");
    ScopedTempDir dir;
    writeBoard();
    writeFile("NOVLST.CNF", "0\r\n0\r\n");
    writeFile("YESTERDA.0", sameDay ? kToday + "03-04-26\r\n700\r\n7\r\n2\r\n" : yesterday);
    writeFile("RECORD.0", sameDay ? "1000\n1\n03-05-26\n0\n" : "5\r\n1\r\n03-04-26\r\n0\r\n");
    const auto historyTime = backdate("YESTERDA.0");
    runOnTheUploadDay();
    EXPECT_EQ(readFile("YESTERDA.0"), kToday + "03-04-26\r\n700\r\n7\r\n2\r\n");
    EXPECT_EQ(readFile("RECORD.0"), "1000\r\n1\r\n03-05-26\r\n0\r\n");
    EXPECT_EQ(std::filesystem::last_write_time("YESTERDA.0") == historyTime, sameDay);
    EXPECT_EQ(listDirectory("."), kBoardFiles + "RECORD.0 YESTERDA.0 ");
  }
}

}  // namespace
