// The sample installations of example/, copied into the current directory with their date
// placeholders set: "MM-DD-YY" becomes the run date and "PREV-DAY" the day before.
#pragma once

#include <string>

// The board with Linux paths: the working directory's files here, the board in board/.
void copySampleBoard(const std::string& runDate, const std::string& previousDate);

// The board copied from DOS (example/dos-board/), here as the root of its drive C: the host's
// files hold C:\PCB\... paths in upper case, the names on disk are in mixed case, and the
// working directory is Pcb/NOVLST (C:\PCB\NOVLST). Some files have LF line ends.
inline constexpr const char* kDosBoardWorkingDirectory = "Pcb/NOVLST";
void copyDosBoard(const std::string& runDate, const std::string& previousDate);
