/*
 * Runs updateHistory() in a fresh directory and compares the bytes left on disk with the History
 * it returns. The two table tests make one pass over a stored file, to see what rolls over and
 * when the file stands untouched. Later tests chain passes, each reading what the one before it
 * wrote. The dates are fixed texts, so no result depends on the day the tests run.
 */
#include "stats/history.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "files/file_error.hpp"
#include "support/temp_dir.hpp"

namespace {

// The history's update as a pass makes it, with the working directory as it stands now.
History updated(std::string_view conferenceNumber, const DayStats& today) {
  // The file is written despite this kind: the tests read it back right after the call, with no
  // further step in between.
  RunFiles files(RunFiles::Kind::kDryRun);
  return updateHistory(files, conferenceNumber, today);
}

DayStats day(const char* date, const char* bytes, const char* files, const char* nuked) {
  return DayStats{date, bytes, files, nuked};
}

// One day as the file stores it; a complete history is two of these, the latest day first.
std::string lines(const DayStats& d) {
  return d.date.str() + "\r\n" + d.bytes.str() + "\r\n" + d.files.str() + "\r\n" + d.nuked.str() +
         "\r\n";
}

std::string describe(const DayStats& d) {
  return d.date.str() + "|" + d.bytes.str() + "|" + d.files.str() + "|" + d.nuked.str();
}

TEST(HistoryTest, RollsOverOnlyWhenTheStoredDateDiffers) {
  const DayStats today = day("03-05-96", "1000", "3", "1");
  // Longer than a text can hold: the reading keeps 255 characters, so the rewritten file is
  // shorter than the stored one.
  const std::string longText(300, 'x');
  struct Case {
    const char* what;
    // nullopt means no file and "" an empty one, which differ: without a file today fills both
    // slots, while an empty file has an empty date that differs from today's, so its empty figures
    // become the previous day.
    std::optional<std::string> stored;
    std::string written;
    std::string previous;
  };
  const Case cases[] = {
      {"first pass: both slots today", std::nullopt, lines(today) + lines(today),
       "03-05-96|1000|3|1"},
      {"same date: only lines 1 to 4 refreshed",
       "03-05-96\r\n500\r\n2\r\n0\r\n03-04-96\r\n70\r\n1\r\n0\r\n",
       lines(today) + "03-04-96\r\n70\r\n1\r\n0\r\n", "03-04-96|70|1|0"},
      {"another date: latest becomes previous",
       "03-04-96\r\n700\r\n7\r\n2\r\n03-01-96\r\n10\r\n1\r\n0\r\n",
       lines(today) + "03-04-96\r\n700\r\n7\r\n2\r\n", "03-04-96|700|7|2"},
      {"a later date (clock set back) rolls too",
       "03-09-96\r\n900\r\n9\r\n0\r\n03-08-96\r\n80\r\n8\r\n0\r\n",
       lines(today) + "03-09-96\r\n900\r\n9\r\n0\r\n", "03-09-96|900|9|0"},
      {"a date with a trailing blank is another date",
       "03-05-96 \r\n500\r\n2\r\n0\r\n03-04-96\r\n70\r\n1\r\n0\r\n",
       lines(today) + "03-05-96 \r\n500\r\n2\r\n0\r\n", "03-05-96 |500|2|0"},
      {"empty file: previous slot empty", "", lines(today) + "\r\n\r\n\r\n\r\n", "|||"},
      {"short file: missing lines read empty", "03-04-96\r\n700\r\n",
       lines(today) + "03-04-96\r\n700\r\n\r\n\r\n", "03-04-96|700||"},
      {"short file of today keeps its empty previous slot", "03-05-96\r\n500\r\n2\r\n0\r\n",
       lines(today) + "\r\n\r\n\r\n\r\n", "|||"},
      {"lines after the eighth are dropped",
       "03-05-96\r\n500\r\n2\r\n0\r\n03-04-96\r\n70\r\n1\r\n0\r\nextra\r\nmore\r\n",
       lines(today) + "03-04-96\r\n70\r\n1\r\n0\r\n", "03-04-96|70|1|0"},
      {"values are carried unchecked, cut at 255", "03-04-96\r\n" + longText + "\r\nmany\r\n-\r\n",
       lines(today) + "03-04-96\r\n" + longText.substr(0, 255) + "\r\nmany\r\n-\r\n",
       "03-04-96|" + longText.substr(0, 255) + "|many|-"},
      {"Ctrl-Z ends the stored file",
       "03-04-96\r\n700\r\n\x1a"
       "7\r\n2\r\n",
       lines(today) + "03-04-96\r\n700\r\n\r\n\r\n", "03-04-96|700||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    if (c.stored) writeFile("YESTERDA.7", *c.stored);
    const History history = updated("7", today);
    EXPECT_EQ(readFile("YESTERDA.7"), c.written);
    EXPECT_EQ(describe(history.previous), c.previous);
    EXPECT_EQ(describe(history.latest), "03-05-96|1000|3|1");
    EXPECT_EQ(listDirectory("."), "YESTERDA.7 ");
  }
}

// Dates YESTERDA.7 back by a year and gives its time stamp then: a file that stands keeps it,
// a file written anew gets the time of its writing.
std::filesystem::file_time_type backdate() {
  const auto now = std::filesystem::last_write_time("YESTERDA.7");
  std::filesystem::last_write_time("YESTERDA.7", now - std::chrono::hours(24 * 365));
  // Read back instead of returned as computed, because the file system may round the time and the
  // test compares it exactly.
  return std::filesystem::last_write_time("YESTERDA.7");
}

// The comparison is by bytes and not by lines: LF ends, a missing last line end, a Ctrl-Z or a
// ninth line leave the eight texts the same, yet the file is written anew.
TEST(HistoryTest, AFileThatHoldsTheNewBytesStandsAndAnyOtherIsReplaced) {
  const DayStats today = day("03-05-96", "1000", "3", "1");
  const std::string previous = "03-04-96\r\n70\r\n1\r\n0\r\n";
  const std::string written = lines(today) + previous;
  struct Case {
    const char* what;
    std::string stored;
    bool stands;
  };
  const Case cases[] = {
      {"a rerun of the day: the same bytes", written, true},
      {"the same lines ended by LF", "03-05-96\n1000\n3\n1\n03-04-96\n70\n1\n0\n", false},
      {"the same lines, the last one without its line end", written.substr(0, written.size() - 2),
       false},
      {"the same lines and a Ctrl-Z", written + "\x1a", false},
      {"the same lines and a ninth", written + "more\r\n", false},
      {"an earlier pass of the day, with fewer files",
       lines(day("03-05-96", "900", "2", "1")) + previous, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    writeFile("YESTERDA.7", c.stored);
    const auto before = backdate();
    updated("7", today);
    EXPECT_EQ(readFile("YESTERDA.7"), written);
    // The contents are the same in every case by now; only the time stamp tells a file left alone
    // from one rewritten.
    EXPECT_EQ(std::filesystem::last_write_time("YESTERDA.7") == before, c.stands);
    EXPECT_EQ(listDirectory("."), "YESTERDA.7 ");
  }
}

// The second pass finds today's date stored and does not roll over, so the previous slot keeps
// 100, 3 and 0 from the first pass, which had no older day to show.
TEST(HistoryTest, LaterPassesOfTheDayKeepTheFirstPassesPrevious) {
  ScopedTempDir dir;
  // First pass ever: today is shown as the previous day too.
  EXPECT_EQ(describe(updated("12", day("03-05-96", "100", "3", "0")).previous), "03-05-96|100|3|0");
  const History second = updated("12", day("03-05-96", "250", "5", "1"));
  EXPECT_EQ(describe(second.previous), "03-05-96|100|3|0");
  EXPECT_EQ(readFile("YESTERDA.12"), "03-05-96\r\n250\r\n5\r\n1\r\n03-05-96\r\n100\r\n3\r\n0\r\n");
}

// Only the first pass rolls over. If the second did so too, the day's own 100, 3 and 0 would push
// out the 700, 7 and 2 of 03-04-96.
TEST(HistoryTest, TwoPassesOnANewDateKeepTheOldDaysFigures) {
  ScopedTempDir dir;
  writeFile("YESTERDA.0", "03-04-96\r\n700\r\n7\r\n2\r\n03-01-96\r\n10\r\n1\r\n0\r\n");
  updated("0", day("03-05-96", "100", "3", "0"));
  const std::string afterFirst = readFile("YESTERDA.0");
  EXPECT_EQ(afterFirst, "03-05-96\r\n100\r\n3\r\n0\r\n03-04-96\r\n700\r\n7\r\n2\r\n");
  const History second = updated("0", day("03-05-96", "250", "5", "0"));
  EXPECT_EQ(readFile("YESTERDA.0"), "03-05-96\r\n250\r\n5\r\n0\r\n03-04-96\r\n700\r\n7\r\n2\r\n");
  EXPECT_EQ(describe(second.previous), "03-04-96|700|7|2");
}

// No pass ran on 03-06 or 03-07, and nothing is filled in for them.
TEST(HistoryTest, ThePreviousDayIsTheLastDayThatRan) {
  ScopedTempDir dir;
  updated("0", day("03-05-96", "100", "7", "0"));
  const History later = updated("0", day("03-08-96", "40", "2", "0"));
  EXPECT_EQ(describe(later.previous), "03-05-96|100|7|0");
  EXPECT_EQ(readFile("YESTERDA.0"), "03-08-96\r\n40\r\n2\r\n0\r\n03-05-96\r\n100\r\n7\r\n0\r\n");
}

TEST(HistoryTest, AHistoryThatCannotBeWrittenEndsTheRun) {
  ScopedTempDir dir;
  std::filesystem::create_directory("YESTERDA.0");
  try {
    updated("0", day("03-05-96", "100", "7", "0"));
    FAIL() << "a directory in place of the history was written";
  } catch (const FileError& error) {
    EXPECT_EQ(error.code(), 21);  // EISDIR
  }
  // The directory is still there, and the failed pass left no other file beside it.
  EXPECT_EQ(listDirectory("."), "YESTERDA.0 ");
}

}  // namespace
