// DriveMap: where the board's DOS paths ("C:\PCB\MAIN\CNAMES") lie on this machine. A path
// whose drive letter is mapped opens below the mapped directory; any other path is used as
// it stands. resolve() also tells the reports what was written and what was opened.
#pragma once

#include <string>
#include <string_view>

struct ResolvedPath {
  std::string written;          // the path as the board's file holds it
  std::string opened;           // the path the program opens
  bool driveNotMapped = false;  // a drive-letter path whose drive has no mapping
};

class DriveMap {
 public:
  ResolvedPath resolve(std::string_view written) const;
};
