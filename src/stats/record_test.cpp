/*
 * Drives planning and writing over real RECORD.3 files and checks the record given back, the bytes
 * left on disk and, in the first test, the time stamp that tells whether the file was written at
 * all. Paths are relative, so each case sets up its ScopedTempDir before it touches a file. Two
 * tables settle who takes the record, in 32-bit and in 64-bit figures; two further tests expect a
 * FileError.
 */
#include "stats/record.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "files/file_error.hpp"
#include "support/temp_dir.hpp"
#include "text/numbers.hpp"

namespace {

DayStats today(std::int64_t bytes) { return DayStats{"03-05-96", numberText(bytes), "4", "1"}; }

// The record's two steps as a pass takes them: read and decide, then write.
Record updateRecord(std::string_view conferenceNumber, std::int64_t bytesToday,
                    const DayStats& day) {
  RunFiles files(RunFiles::Kind::kDryRun);
  // One LineFile serves both steps: planning binds it and leaves it closed, and the writing opens
  // that same binding without naming the path again.
  LineFile file;
  const RecordUpdate update = planRecordUpdate(files, file, conferenceNumber, bytesToday, day);
  return applyRecordUpdate(file, update);
}

// Shows the bytes both as number and as text, so the two cannot drift apart unnoticed: a stored
// "0500" must give "500|500|...".
std::string describe(const Record& r) {
  return std::to_string(r.bytes) + "|" + r.bytesText.str() + "|" + r.files.str() + "|" +
         r.date.str() + "|" + r.nuked.str();
}

// Dates the file at `path` back by a year and gives its time stamp then: a file that stands
// keeps it, a file written anew gets the time of its writing.
std::filesystem::file_time_type backdate(const char* path) {
  // The error code keeps a missing file from throwing. The default time returned then differs from
  // the time of a file written later, so the case without a record passes the rewrite check too.
  std::error_code missing;
  const auto now = std::filesystem::last_write_time(path, missing);
  if (missing) return {};
  // A whole year makes a rewrite show even where time stamps are coarse. The stamp is read back
  // because the file system may round what it was given.
  std::filesystem::last_write_time(path, now - std::chrono::hours(24 * 365));
  return std::filesystem::last_write_time(path);
}

TEST(RecordTest, TodayTakesTheRecordWhenItEqualsOrBeatsIt) {
  struct Case {
    const char* what;
    std::optional<std::string> stored;
    std::int32_t bytesToday;
    std::optional<std::string> written;  // nullopt: the stored file stands unchanged
    std::string record;
  };
  // Only a stored figure strictly above today's stands: 500 stands against 499 but falls to 500.
  // $320 is 3 * 256 + 2 * 16 = 800, which stands against 100. An empty file reads as 0, so a day
  // of 0 ties with it and takes over. A standing record is not tidied up: "0500" stays in the file
  // although it is shown as 500.
  const Case cases[] = {
      {"no record file, even with 0 bytes", std::nullopt, 0, "0\r\n4\r\n03-05-96\r\n1\r\n",
       "0|0|4|03-05-96|1"},
      {"a tie goes to today", "500\r\n9\r\n01-02-96\r\n2\r\n", 500, "500\r\n4\r\n03-05-96\r\n1\r\n",
       "500|500|4|03-05-96|1"},
      {"one byte less: the record stands", "500\r\n9\r\n01-02-96\r\n2\r\n", 499, std::nullopt,
       "500|500|9|01-02-96|2"},
      {"the comparison is signed: -5 falls to 0", "-5\r\n9\r\n01-02-96\r\n2\r\n", 0,
       "0\r\n4\r\n03-05-96\r\n1\r\n", "0|0|4|03-05-96|1"},
      {"a wrapped negative total never beats 0", "0\r\n9\r\n01-02-96\r\n2\r\n", INT32_MIN,
       std::nullopt, "0|0|9|01-02-96|2"},
      {"an empty first line: the number comes from the next line",
       "\r\n800\r\n9\r\n01-02-96\r\n2\r\n", 100, std::nullopt, "800|800|9|01-02-96|2"},
      {"leading zeros are not shown", "0500\r\n9\r\n01-02-96\r\n2\r\n", 100, std::nullopt,
       "500|500|9|01-02-96|2"},
      {"text after the number is skipped", "800 junk\r\n9\r\n01-02-96\r\n2\r\n", 100, std::nullopt,
       "800|800|9|01-02-96|2"},
      {"a hexadecimal record", "$320\r\n9\r\n01-02-96\r\n2\r\n", 100, std::nullopt,
       "800|800|9|01-02-96|2"},
      {"missing lines read empty while the record stands", "900\r\n", 100, std::nullopt,
       "900|900|||"},
      {"an empty file holds a record of 0", "", 0, "0\r\n4\r\n03-05-96\r\n1\r\n",
       "0|0|4|03-05-96|1"},
      {"a blank file holds a record of 0", " \r\n\r\n", 1, "1\r\n4\r\n03-05-96\r\n1\r\n",
       "1|1|4|03-05-96|1"},
      {"the largest total", "2147483646\r\n9\r\n01-02-96\r\n2\r\n", INT32_MAX,
       "2147483647\r\n4\r\n03-05-96\r\n1\r\n", "2147483647|2147483647|4|03-05-96|1"},
      // A tie with today's own figures, as a rerun on the same day has it: the file holds
      // what it would be rewritten with, and stands; the same figures in other bytes do not.
      {"today's record in the bytes a run writes stands", "500\r\n4\r\n03-05-96\r\n1\r\n", 500,
       std::nullopt, "500|500|4|03-05-96|1"},
      {"today's record with LF line ends is rewritten", "500\n4\n03-05-96\n1\n", 500,
       "500\r\n4\r\n03-05-96\r\n1\r\n", "500|500|4|03-05-96|1"},
      {"today's record with a leading zero is rewritten", "0500\r\n4\r\n03-05-96\r\n1\r\n", 500,
       "500\r\n4\r\n03-05-96\r\n1\r\n", "500|500|4|03-05-96|1"},
      {"today's record followed by a Ctrl-Z is rewritten", "500\r\n4\r\n03-05-96\r\n1\r\n\x1a", 500,
       "500\r\n4\r\n03-05-96\r\n1\r\n", "500|500|4|03-05-96|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempDir dir;
    if (c.stored) writeFile("RECORD.3", *c.stored);
    const auto before = backdate("RECORD.3");
    const Record record = updateRecord("3", c.bytesToday, today(c.bytesToday));
    EXPECT_EQ(describe(record), c.record);
    if (c.written) {
      EXPECT_EQ(readFile("RECORD.3"), *c.written);
      EXPECT_FALSE(std::filesystem::last_write_time("RECORD.3") == before)
          << "the record was not rewritten";
    } else {
      // Equal bytes alone would not tell a file left alone from one rewritten with the same
      // contents; the old time stamp does. Each case without `written` has a `stored` to compare
      // with.
      EXPECT_EQ(readFile("RECORD.3"), *c.stored);
      EXPECT_TRUE(std::filesystem::last_write_time("RECORD.3") == before)
          << "a standing record was rewritten";
    }
    EXPECT_EQ(listDirectory("."), "RECORD.3 ");
  }
}

TEST(RecordTest, AnInvalidRecordNumberEndsTheRunWith106) {
  // Letters in place of zeros, a sign without digits, a letter joined to the number, one more than
  // the largest 64-bit value, and text after blank lines. Planning throws before anything is
  // opened for writing, so the bytes must survive.
  const char* stored[] = {"5OO\r\n9\r\n01-02-96\r\n2\r\n", "-\r\n", "12K\r\n",
                          "9223372036854775808\r\n", "\r\n\r\nx\r\n"};
  for (const char* bytes : stored) {
    SCOPED_TRACE(bytes);
    ScopedTempDir dir;
    writeFile("RECORD.3", bytes);
    try {
      updateRecord("3", 100, today(100));
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      EXPECT_EQ(error.code(), FileError::kInvalidNumber);
    }
    EXPECT_EQ(readFile("RECORD.3"), bytes);
    EXPECT_EQ(listDirectory("."), "RECORD.3 ");
  }
}

// A board on the modern host keeps records of more than 32 bits; such a record stays readable
// on every board, and a 32-bit day never beats a record above its range.
TEST(RecordTest, ARecordBeyond32BitsIsReadAndComparedWhole) {
  struct Case {
    const char* stored;
    std::int64_t bytesToday;
    bool rewritten;
    std::string record;
  };
  // Cut to 32 bits, 5000000000 would become 705032704 and lose to 2147483647; read whole, it
  // stands. The lowest 64-bit value falls even to -2147483648, and the highest stands against
  // 9000000000000000000.
  const Case cases[] = {
      {"5000000000\r\n7\r\n01-01-27\r\n0\r\n", 2147483647, false,
       "5000000000|5000000000|7|01-01-27|0"},
      {"5000000000\r\n7\r\n01-01-27\r\n0\r\n", 5000000000, true,
       "5000000000|5000000000|4|03-05-96|1"},
      {"-9223372036854775808\r\n7\r\n01-01-27\r\n0\r\n", -2147483647 - 1, true,
       "-2147483648|-2147483648|4|03-05-96|1"},
      {"9223372036854775807\r\n7\r\n01-01-27\r\n0\r\n", 9000000000000000000, false,
       "9223372036854775807|9223372036854775807|7|01-01-27|0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ScopedTempDir dir;
    writeFile("RECORD.3", c.stored);
    DayStats day = today(0);
    day.bytes = std::to_string(c.bytesToday);
    EXPECT_EQ(describe(updateRecord("3", c.bytesToday, day)), c.record);
    EXPECT_EQ(readFile("RECORD.3") != c.stored, c.rewritten);
  }
}

TEST(RecordTest, ARecordThatCannotBeWrittenEndsTheRun) {
  ScopedTempDir dir;
  // A directory is no regular file, so statisticsPresent() counts it as no record and planning
  // decides on a rewrite; the error then comes from opening it for writing.
  std::filesystem::create_directory("RECORD.3");
  try {
    updateRecord("3", 100, today(100));
    FAIL() << "a directory in place of the record was written";
  } catch (const FileError& error) {
    EXPECT_EQ(error.code(), 21);  // EISDIR
  }
  EXPECT_EQ(listDirectory("."), "RECORD.3 ");
}

}  // namespace
