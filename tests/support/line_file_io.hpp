// Test helpers: one line written to a file, and the first line read from one, both through
// LineFile, as the program writes and reads them.
#pragma once

#include <string>

#include "files/line_file.hpp"

// Written as a file of the host's, or, with `pending`, as one of the program's own files whose
// new version waits there for the commit.
inline void writeLines(const std::string& path, const std::string& line,
                       PendingVersions* pending = nullptr) {
  LineFile file;
  if (pending) {
    file.bindOwnFile(path, pending);
  } else {
    file.bind(path);
  }
  file.openWrite();
  file.writeLine(line);
  file.close();
}

inline std::string firstLine(const std::string& path, bool ownFile = false,
                             PendingVersions* pending = nullptr) {
  LineFile file;
  if (ownFile) {
    file.bindOwnFile(path, pending);
  } else {
    file.bind(path);
  }
  file.openRead();
  const std::string line = file.readLine().str();
  file.close();
  return line;
}

// The first line of one of the program's own files, which a run reads in its version pending
// in `pending` while one is waiting there for the commit.
inline std::string firstOwnLine(const std::string& path, PendingVersions* pending = nullptr) {
  return firstLine(path, true, pending);
}
