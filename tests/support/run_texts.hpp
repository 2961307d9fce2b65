// Test helpers: what a run says on its console and on standard error in the cases many tests
// share, and the settings file whose header height ends a run.
#pragma once

#include <string>

#include "platform/platform.hpp"

inline const std::string kBanner = "\n             Newarrivals build 0.970\n\n";
inline const std::string kReadingBoth =
    "Reading novlst.cfg                       DONE.\n"
    "Reading novlst.cnf                       DONE.\n";
// A first run in an empty directory: both files created, the default PCBOARD.DAT missing.
inline const std::string kFirstRun = kBanner +
                                     "Creating novlst.cfg                      DONE.\n"
                                     "Creating novlst.cnf                      DONE.\n"
                                     "Error (Cant find PCBOARD.DAT)\n";
// What a first run says on standard error: the default PCBOARD.DAT does not exist here (where
// drive letters name nothing by themselves, as its drive is not mapped).
inline const std::string kNoMainFile =
    std::string(
        "novlst: conference 0: no bulletin: PCBOARD.DAT \"C:\\PCB\\PCBOARD.DAT\" (line 1 of "
        "NOVLST.CFG) "
        "is missing") +
    (platform::drivePathsAreNative() ? "" : " (drive C: is not mapped; see --drive)") + "\n";
// What a run that creates NOVLST.CFG says on standard error, run in the current directory.
inline std::string createdSettingsNote() {
  std::string directory;
  (void)platform::absolutePath(".", directory);
  return "novlst: created NOVLST.CFG in " + directory +
         " with default settings: line 1 names C:\\PCB\\PCBOARD.DAT; edit it to name your "
         "board's PCBOARD.DAT\n";
}
// A first run as a terminal shows it, standard error between the console lines.
inline std::string firstRunOnTerminal() {
  return kBanner + "Creating novlst.cfg                      DONE.\n" + createdSettingsNote() +
         "Creating novlst.cnf                      DONE.\n"
         "Error (Cant find PCBOARD.DAT)\n" +
         kNoMainFile;
}

// Settings whose line 6, the header height, is no number.
inline const std::string kInvalidHeight =
    "C:\\PCB\\PCBOARD.DAT\r\n@X08\r\n@X0F\r\n@X08\r\n@X07\r\nx5\r\n";

// How often `c` stands in `text`.
inline int countOf(const std::string& text, char c) {
  int count = 0;
  for (const char each : text) count += each == c;
  return count;
}
