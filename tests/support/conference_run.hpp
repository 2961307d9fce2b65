// Test helpers for the conference pass as the driver runs it: the host's files written for a
// board (PCBOARD.DAT, the conference file, a listing), and a run's setup with its host files
// and templates, kept from pass to pass as the driver keeps them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bulletin/bulletin_templates.hpp"
#include "host/host_files.hpp"
#include "run/conference_pass.hpp"
#include "run/run_setup.hpp"
#include "run/skip_report.hpp"
#include "support/console_capture.hpp"
#include "support/text_lines.hpp"

// A PCBOARD.DAT whose line 31 names the conference file; lines around it hold other settings.
inline std::string mainFile(const std::string& conferenceFilePath) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 30; ++n) lines.push_back("setting " + std::to_string(n));
  lines.push_back(conferenceFilePath);
  lines.push_back("CONFOLD.DAT");  // line 32: not the conference file
  return crlf(lines);
}

// A conference file of `lineCount` lines, every line "0" (as many of the host's numeric
// settings are) except those given by number.
inline std::string conferenceFile(int lineCount,
                                  const std::vector<std::pair<int, std::string>>& set) {
  std::vector<std::string> lines(static_cast<std::size_t>(lineCount), "0");
  for (const auto& [number, text] : set) lines[static_cast<std::size_t>(number - 1)] = text;
  return crlf(lines);
}

// The host's listing layout: a five-line header, entries with the date at column 24, and
// description lines that begin with spaces.
inline const std::vector<std::string> kListingHeader = {
    "                       Uploads to the Main Board",
    "",
    "Filename     Size     Date      Description",
    "===========================================================",
    "",
};

inline std::string listing(const std::vector<std::string>& entries) {
  std::vector<std::string> lines = kListingHeader;
  lines.insert(lines.end(), entries.begin(), entries.end());
  return crlf(lines);
}

// A run's setup and its host files, as the driver keeps them for all its passes: the settings
// of a first run, PCBOARD.DAT in the current directory, 03-05-96 at 21:30:05. Its own files
// are a dry run's, which puts a written file in place as it is closed, or a run's, which holds
// it back for the commit.
struct PassRun {
  explicit PassRun(RunFiles::Kind kind) : files(kind) {}
  RunSetup setup;
  HostFiles host;
  RunFiles files;
  BulletinTemplates templates{files};
  SkipReport skips;
};

inline std::unique_ptr<PassRun> newRun(std::uint8_t headerHeight = 5,
                                       RunFiles::Kind kind = RunFiles::Kind::kDryRun) {
  auto run = std::make_unique<PassRun>(kind);
  run->setup.settings.hostMainPath = "PCBOARD.DAT";
  run->setup.settings.headerHeight = headerHeight;
  run->setup.stamps.runDate = "03-05-96";
  run->setup.stamps.runTime = "21:30:05";
  return run;
}

// One pass as the driver runs it. Returns the console text.
inline std::string runPass(PassRun& run, std::int32_t conference, ConsoleCapture& console) {
  runConferencePass(run.setup, run.files, run.host, run.templates, run.skips, conference);
  return console.take();
}
