// DriveMap: where the board's DOS paths ("C:\PCB\MAIN\CNAMES") lie on this machine. A path on
// a mapped drive opens below the drive's directory, each name found in the letter case it has
// there; any other path is used as it stands (on Windows "C:\PCB\..." is a path of the
// machine). resolve() also tells the reports what was written and what was opened.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct ResolvedPath {
  std::string written;          // the path as the board's file holds it
  std::string opened;           // the path the program opens
  bool driveNotMapped = false;  // a drive-letter path whose drive has no mapping (not on Windows)
};

class DriveMap {
 public:
  // Maps drive `letter` (A to Z, either case) to `directory`, which must be a directory; a
  // relative one is resolved from the current directory now, to the system's absolute path.
  // Gives false, with a one-line reason in `error`, when `letter` is no drive letter, the
  // drive is mapped already or `directory` is no directory.
  bool add(char letter, std::string_view directory, std::string& error);
  // The same for "X=DIR" or "X:=DIR", the forms the command line takes; also false without
  // the "=".
  bool addMapping(std::string_view mapping, std::string& error);
  bool empty() const;

  // Where `written`, a path from one of the board's files, is opened, without the blanks that
  // may trail it and with its bytes named as the system names paths (on Windows code page
  // 437 becomes UTF-8; see platform::hostPathBytesToPath). "X:\rest" or "X:/rest" on a mapped
  // drive opens as DIR/rest with every separator the system's own ("/"; "\" on Windows), and
  // each name of rest that does not exist as written is looked up ignoring ASCII letter case:
  // the first match in byte order is taken. A name found in neither way is kept as written,
  // and so is everything after it, so that opening reports the file missing. A path on a
  // drive that is not mapped, and any other path, is used as it stands; the drive that is not
  // mapped is marked where drive letters name nothing by themselves (POSIX). Never fails.
  ResolvedPath resolve(std::string_view written) const;
  // resolve() into `resolved`, whose strings keep their room: no allocation for a path that
  // fits where the last one was.
  void resolveInto(std::string_view written, ResolvedPath& resolved) const;

 private:
  std::array<std::string, 26> directories_;  // by letter from A; empty when not mapped
};
