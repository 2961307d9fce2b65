// Test fixture of the bulletin a pass writes, shared by its tests on every system and by those
// only POSIX can run: a board of one conference, 3 "Main Board", in a temporary directory, its
// listing holding the entries a test adds, and the real pass of it on 03-05-96 at 21:30:05,
// the console captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/file_error.hpp"
#include "support/conference_run.hpp"
#include "support/temp_dir.hpp"

inline const std::string kDashes(77, '-');

inline std::string spaces(std::size_t count) { return std::string(count, ' '); }

// The host's files of conference 3 in board/: its block of the conference file begins at line
// 100 with its name, and line 114 names its listing.
inline void writeBoard(const std::vector<std::string>& entries) {
  std::filesystem::create_directory("board");
  writeFile("board/PCBOARD.DAT", mainFile("board/CONF.DAT"));
  writeFile("board/CONF.DAT", conferenceFile(132, {{100, "Main Board"}, {114, "board/MAIN.LST"}}));
  writeFile("board/MAIN.LST", listing(entries));
}

// An entry of today with the date at column 24.
inline std::string entryLine(const std::string& name, const std::string& size) {
  std::string line = name + " ";
  line.append(22 - line.size() - size.size(), ' ');
  return line + size + " 03-05-96  Uploaded file";
}

class BulletinPassTest : public ::testing::Test {
 protected:
  BulletinPassTest() : run_(newRun()) { run_->setup.settings.hostMainPath = "board/PCBOARD.DAT"; }

  void addEntry(const std::string& name, const std::string& size) {
    entries_.push_back(entryLine(name, size));
  }

  // Writes the board with the entries added, and runs the pass of conference 3.
  void runPass() {
    writeBoard(entries_);
    runConferencePass(run_->setup, run_->files, run_->host, run_->templates, run_->skips, 3);
  }

  // The code of the FileError that ended the pass, or 0 when it ended well.
  int failureCode() {
    try {
      runPass();
    } catch (const FileError& error) {
      return error.code();
    }
    return 0;
  }

  std::string defaultTop() const {
    return "@X07" + spaces(19) + "Newarrivals - files uploaded on 03-05-96\r\n@X08" + kDashes +
           "\r\n";
  }

  ScopedTempDir dir_;
  ConsoleCapture console_;
  std::unique_ptr<PassRun> run_;
  std::vector<std::string> entries_;
};

// The history and the record of the pass, as the failure cases below leave them: both are
// rewritten before the bulletin is created.
inline const char* const kStoredHistory =
    "03-04-96\r\n700\r\n7\r\n2\r\n03-01-96\r\n10\r\n1\r\n0\r\n";
inline const char* const kStoredRecord = "0\r\n9\r\n01-02-96\r\n2\r\n";
inline const char* const kNewHistory =
    "03-05-96\r\n1000\r\n1\r\n0\r\n03-04-96\r\n700\r\n7\r\n2\r\n";
inline const char* const kNewRecord = "1000\r\n1\r\n03-05-96\r\n0\r\n";
