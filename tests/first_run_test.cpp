// Whole runs of the driver in a fresh directory each, with the clock fixed: the first run, the
// conference list read number by number, and the runs that end with error 106. The small host
// installation here names its conferences but has no listings, so a pass shows the name of
// the conference it looked up and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files/console.hpp"
#include "files/file_error.hpp"
#include "run/driver.hpp"
#include "support/console_capture.hpp"
#include "support/created_settings.hpp"
#include "support/run_texts.hpp"
#include "support/temp_dir.hpp"

namespace {

const std::string kCtrlZ = "\x1a";  // ends a file wherever it stands

const std::string kReadingSettings = "Reading novlst.cfg                       ";
const std::string kCreatingSettings = "Creating novlst.cfg                      ";
const std::string kReadingList = "Reading novlst.cnf                       ";
const std::string kCreatingList = "Creating novlst.cnf                      ";
const std::string kNoHostMainFile = "Error (Cant find PCBOARD.DAT)\n";

const std::string& kRule = kSettingsRule;
const std::string& kCreatedSettings = kCreatedSettingsFile;

// Settings that point at the host installation of installHost().
const std::string kHostSettings = "PCBOARD.DAT\r\n@X08\r\n@X0F\r\n@X08\r\n@X07\r\n5\r\n";

constexpr int kHostConferences = 12;

// PCBOARD.DAT names CNAMES on its line 31; CNAMES holds conferences 0 to 11 named
// "Conf <n>", each with a listing path that does not exist.
void installHost() {
  std::string main;
  for (int line = 1; line <= 30; ++line) main += "host line " + std::to_string(line) + "\r\n";
  main += "CNAMES\r\n";
  main += "after the conference file\r\n";
  writeFile("PCBOARD.DAT", main);
  std::string conferences;
  for (int c = 0; c < kHostConferences; ++c) {
    for (int line = 1; line <= 33; ++line) {
      if (line == 1) {
        conferences += "Conf " + std::to_string(c);
      } else if (line == 15) {
        conferences += "NOLIST." + std::to_string(c);
      }
      conferences += "\r\n";
    }
  }
  writeFile("CNAMES", conferences);
  writeFile("NOVLST.CFG", kHostSettings);
}

// What the console shows for one listed conference of the host installation.
std::string passOf(int conference) {
  return kReadingList + "DONE.\nReading Conf " + std::to_string(conference) + "\n";
}

// Every file of the current directory with its bytes.
std::map<std::string, std::string> directoryContents() {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    contents[name] = entry.is_regular_file() ? readFile(name) : "(not a file)";
  }
  return contents;
}

struct RunResult {
  std::string console;
  int code = 0;     // of the FileError that ended the run, 0 after a complete run
  int status = -1;  // what a complete run returned: 1 when it wrote no bulletin
  std::string path;
};

class FirstRunTest : public ::testing::Test {
 protected:
  RunResult run() {
    RunResult result;
    ConsoleCapture console;
    try {
      result.status = runNovlst(clock_);
    } catch (const FileError& error) {
      result.code = error.code();
      result.path = error.path();
    }
    result.console = console.take();
    return result;
  }

  ScopedTempDir dir_;
  // 7 September 1996, 08:05:09.
  ClockReading clock_{8, 5, 9, 42, 1996, 9, 7, 6};
};

TEST_F(FirstRunTest, CreatesBothFilesInAnEmptyDirectory) {
  const RunResult result = run();
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.status, 1) << "the default PCBOARD.DAT is missing: no bulletin";
  EXPECT_EQ(result.console,
            kBanner + kCreatingSettings + "DONE.\n" + kCreatingList + "DONE.\n" + kNoHostMainFile);
  EXPECT_EQ(readFile("NOVLST.CFG"), kCreatedSettings);
  EXPECT_EQ(readFile("NOVLST.CNF"), "0\r\n");
  EXPECT_EQ(listDirectory("."), "NOVLST.CFG NOVLST.CNF ");
}

TEST_F(FirstRunTest, SecondRunReadsWhatTheFirstCreated) {
  run();
  const RunResult second = run();
  EXPECT_EQ(second.code, 0);
  EXPECT_EQ(second.console,
            kBanner + kReadingSettings + "DONE.\n" + kReadingList + "DONE.\n" + kNoHostMainFile);
  EXPECT_EQ(readFile("NOVLST.CFG"), kCreatedSettings);
  EXPECT_EQ(readFile("NOVLST.CNF"), "0\r\n");
  EXPECT_EQ(listDirectory("."), "NOVLST.CFG NOVLST.CNF ");
}

TEST_F(FirstRunTest, CreatesAMissingListAndRunsConferenceZero) {
  installHost();
  const RunResult result = run();
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.console,
            kBanner + kReadingSettings + "DONE.\n" + kCreatingList + "DONE.\nReading Conf 0\n");
  EXPECT_EQ(readFile("NOVLST.CNF"), "0\r\n");
  EXPECT_EQ(readFile("NOVLST.CFG"), kHostSettings);
}

TEST_F(FirstRunTest, RunsOnePassPerListedNumberInOrder) {
  const struct {
    const char* name;
    std::string list;
    std::vector<int> conferences;
  } rows[] = {
      {"3, 0, 3", "3\r\n0\r\n3\r\n", {3, 0, 3}},
      {"empty list", "", {}},
      {"blank lines only", "\r\n  \r\n\t\r\n", {}},
      {"Ctrl-Z only", "\x1a", {}},
      {"blank lines after the last number", "3\r\n\r\n", {3}},
      {"blanks after the last number", "3\r\n   ", {3}},
      {"no line end after the last number", "3", {3}},
      {"blanks and empty lines between numbers", "  3  \r\n\r\n\t 0\r\n\r\n", {3, 0}},
      {"Ctrl-Z after the first number", "3\r\n" + kCtrlZ + "0\r\n", {3}},
      {"a word behind a blank", "7 word\r\n", {7}},
      {"a second number on the line", "3 0\r\n5\r\n", {3, 5}},
      {"signs and hexadecimal", "+2\r\n$A\r\n-0\r\n", {2, 10, 0}},
      {"lines ending in LF alone", "0\n1\n3\n", {0, 1, 3}},
      {"lines ending in CR alone", "3\r0\r", {3, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ScopedTempDir fresh;
    installHost();
    writeFile("NOVLST.CNF", row.list);
    const auto before = directoryContents();
    std::string expected = kBanner + kReadingSettings + "DONE.\n";
    for (const int conference : row.conferences) expected += passOf(conference);
    const RunResult result = run();
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.console, expected);
    EXPECT_EQ(directoryContents(), before) << "a pass without a listing writes nothing";
  }
}

TEST_F(FirstRunTest, EveryPassReportsAMissingHostFile) {
  writeFile("NOVLST.CFG", "MISSING.DAT\r\n@X08\r\n@X0F\r\n@X08\r\n@X07\r\n5\r\n");
  writeFile("NOVLST.CNF", "3\r\n0\r\n3\r\n");
  const RunResult result = run();
  EXPECT_EQ(result.code, 0);
  const std::string pass = kReadingList + "DONE.\n" + kNoHostMainFile;
  EXPECT_EQ(result.console, kBanner + kReadingSettings + "DONE.\n" + pass + pass + pass);
  EXPECT_EQ(listDirectory("."), "NOVLST.CFG NOVLST.CNF ");
}

TEST_F(FirstRunTest, RefusesConferenceNumbersOutsideTheLookup) {
  installHost();
  writeFile("NOVLST.CNF",
            "65536\r\n-1\r\n32768\r\n2147483647\r\n-2147483648\r\n$10000\r\n32767\r\n3\r\n");
  const auto before = directoryContents();
  const RunResult result = run();
  EXPECT_EQ(result.code, 0);
  auto refused = [](const std::string& number) {
    return kReadingList + "DONE.\nError! (Conference number " + number + " out of range)\n";
  };
  EXPECT_EQ(result.console, kBanner + kReadingSettings + "DONE.\n" + refused("65536") +
                                refused("-1") + refused("32768") + refused("2147483647") +
                                refused("-2147483648") + refused("65536") +
                                // 32767 is looked up: its name line lies beyond the file.
                                kReadingList + "DONE.\nReading \n" + passOf(3));
  EXPECT_EQ(directoryContents(), before);
}

TEST_F(FirstRunTest, RefusesAnOutOfRangeNumberBeforeLookingForTheHost) {
  writeFile("NOVLST.CFG", "MISSING.DAT\r\n@X08\r\n@X0F\r\n@X08\r\n@X07\r\n5\r\n");
  writeFile("NOVLST.CNF", "65536\r\n32767\r\n");
  const RunResult result = run();
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.console, kBanner + kReadingSettings + "DONE.\n" + kReadingList +
                                "DONE.\nError! (Conference number 65536 out of range)\n" +
                                kReadingList + "DONE.\n" + kNoHostMainFile);
}

TEST_F(FirstRunTest, EndsWith106AtAnInvalidNumberInTheList) {
  for (const std::string item : {"7x", "-", "12K", "$G", "2147483648"}) {
    SCOPED_TRACE("item " + item);
    ScopedTempDir fresh;
    installHost();
    const std::string list = "3\r\n" + item + " 0\r\n0\r\n";
    writeFile("NOVLST.CNF", list);
    const auto before = directoryContents();
    const RunResult result = run();
    EXPECT_EQ(result.code, 106);
    EXPECT_EQ(result.path, "NOVLST.CNF");
    // The label of the bad item stays open; no pass runs after it.
    EXPECT_EQ(result.console, kBanner + kReadingSettings + "DONE.\n" + passOf(3) + kReadingList);
    EXPECT_EQ(directoryContents(), before);
  }
}

TEST_F(FirstRunTest, EndsWith106AtAnInvalidHeaderHeight) {
  const std::string settings = "C:\\PCB\\PCBOARD.DAT\r\n@X08\r\n@X0F\r\n@X08\r\n@X07\r\nfive\r\n";
  writeFile("NOVLST.CFG", settings);
  const RunResult result = run();
  EXPECT_EQ(result.code, 106);
  EXPECT_EQ(result.path, "NOVLST.CFG");
  EXPECT_EQ(result.console, kBanner + kReadingSettings);
  EXPECT_EQ(readFile("NOVLST.CFG"), settings);
  EXPECT_FALSE(fileExists("NOVLST.CNF")) << "the list is not looked at after the error";
  EXPECT_EQ(listDirectory("."), "NOVLST.CFG ");
}

TEST_F(FirstRunTest, EndsWhenTheListIsADirectory) {
  // A directory named like the list is no list, and no list is created over it.
  ASSERT_TRUE(std::filesystem::create_directory("NOVLST.CNF"));
  const RunResult result = run();
  EXPECT_EQ(result.code, 21);
  EXPECT_EQ(result.path, "NOVLST.CNF");
  EXPECT_EQ(result.console, kBanner + kCreatingSettings + "DONE.\n" + kReadingList);
  EXPECT_EQ(listDirectory("NOVLST.CNF"), "");
  EXPECT_EQ(readFile("NOVLST.CFG"), kCreatedSettings);
}

}  // namespace
