// Test helpers: one line written to a file, and the first line read from one, both through
// LineFile, as the program writes and reads them.
#pragma once

#include <string>

#include "files/line_file.hpp"

inline void writeLines(const std::string& path, const std::string& line) {
  LineFile file;
  file.bind(path);
  file.openWrite();
  file.writeLine(line);
  file.close();
}

inline std::string firstLine(const std::string& path, bool ownFile = false) {
  LineFile file;
  if (ownFile) {
    file.bindOwnFile(path);
  } else {
    file.bind(path);
  }
  file.openRead();
  const std::string line = file.readLine().str();
  file.close();
  return line;
}

// The first line of one of the program's own files, which a run reads in its pending
// version while one is waiting for the commit.
inline std::string firstOwnLine(const std::string& path) { return firstLine(path, true); }
