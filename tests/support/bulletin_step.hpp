// Test fixture of the bulletin step of a pass, shared by its tests on every system and by
// those only POSIX can run: a run's colours, date and time and pass state in a temporary
// directory, the console captured, and the steps from the console line to the bulletin.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bulletin/bulletin_writer.hpp"
#include "files/console.hpp"
#include "files/file_error.hpp"
#include "host/listing_scan.hpp"
#include "host/pass_state.hpp"
#include "support/temp_dir.hpp"
#include "text/numbers.hpp"

// What the bulletin steps of a pass work from: the colours of a NOVLST.CFG as a first run
// creates it, the run's date and time, and the conference with what its listing scan found.
struct RunDateAndTime {
  ShortText runDate;
  ShortText runTime;
};

struct RunContext {
  NameColours nameColours{"@X08", "@X0F"};
  BulletinColours colours{"@X08", "@X08", "@X07"};
  RunDateAndTime stamps;
  std::int32_t conference = 0;
  ShortText conferenceName;
  PassState pass;
  BulletinTemplates templates;
};

// The steps that end a pass with a listing, in the order the pass runs them: the console
// line, the history, the record, the bulletin.
inline void runBulletinStep(RunContext& run) {
  console::sayLine(8, "Creating bulletin for ", 7, run.conferenceName);
  BulletinFigures figures;
  figures.conferenceNumber = numberText(run.conference);
  figures.conferenceName = run.conferenceName;
  figures.runDate = run.stamps.runDate;
  figures.runTime = run.stamps.runTime;
  figures.today.date = run.stamps.runDate;
  figures.today.bytes = numberText(run.pass.bytesToday);
  figures.today.files = numberText(run.pass.filesToday);
  figures.today.nuked = numberText(run.pass.nukedToday);
  figures.history = updateHistory(figures.conferenceNumber, figures.today);
  figures.record = updateRecord(figures.conferenceNumber, run.pass.bytesToday, figures.today);
  writeBulletin(figures, run.pass.packed, run.colours, run.templates);
}

inline const std::string kDashes(77, '-');

inline std::string spaces(std::size_t count) { return std::string(count, ' '); }

// Captures the console for the life of the object.
class ConsoleCapture {
 public:
  ConsoleCapture() { console::captureInto(&text_); }
  ~ConsoleCapture() { console::captureInto(nullptr); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class BulletinStepTest : public ::testing::Test {
 protected:
  BulletinStepTest() : run_(std::make_unique<RunContext>()) {
    run_->stamps.runDate = "03-05-96";
    run_->stamps.runTime = "21:30:05";
    run_->conference = 3;
    run_->conferenceName = "Main Board";
    resetPassState(run_->pass);
  }

  // An entry of today with the date at column 24.
  void addEntry(const std::string& name, const std::string& size) {
    std::string line = name + " ";
    line.append(22 - line.size() - size.size(), ' ');
    line += size + " " + std::string(run_->stamps.runDate) + "  Uploaded file";
    examineEntry(line, run_->stamps.runDate, run_->nameColours, run_->pass);
  }

  std::string defaultTop() const {
    return "@X07" + spaces(19) + "Newarrivals - files uploaded on 03-05-96\r\n@X08" + kDashes +
           "\r\n";
  }

  ScopedTempDir dir_;
  ConsoleCapture console_;
  std::unique_ptr<RunContext> run_;
};

// The history and the record of the pass, as the failure cases below leave them: both are
// rewritten before the bulletin is created.
inline const char* const kStoredHistory =
    "03-04-96\r\n700\r\n7\r\n2\r\n03-01-96\r\n10\r\n1\r\n0\r\n";
inline const char* const kStoredRecord = "0\r\n9\r\n01-02-96\r\n2\r\n";
inline const char* const kNewHistory =
    "03-05-96\r\n1000\r\n1\r\n0\r\n03-04-96\r\n700\r\n7\r\n2\r\n";
inline const char* const kNewRecord = "1000\r\n1\r\n03-05-96\r\n0\r\n";

inline int failureCode(RunContext& run) {
  try {
    runBulletinStep(run);
  } catch (const FileError& error) {
    return error.code();
  }
  return 0;
}
