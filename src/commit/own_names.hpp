// OwnNames: the names under which the program's own files lie in the working directory. A
// board copied from DOS media often has them in lower case ("novlst.cnf", "yesterda.0"): an
// own file is its upper-case name when that exists, else the first name in byte order that
// equals it ignoring ASCII case, so such a file is read and replaced under its own name and
// never doubled by an upper-case twin. With neither, the name is the upper-case one, under
// which the run creates the file. Where the system ignores the case of names (Windows), the
// upper-case name is the file whatever its case, and no directory is looked at.
//
// A run lists the working directory once, into the OwnNames its RunFiles keeps; names are then
// looked up in that listing. The files the run writes keep the name they were found under or
// get the upper-case one, which the listing keeps giving them for the rest of the run (the
// run holds the directory locked), so a conference listed twice reads its own pending files.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class OwnNames {
 public:
  // Lists the working directory. A directory that cannot be listed gives the upper-case names.
  OwnNames();
  // The same from `listing`, the names of the working directory as the caller listed them
  // (empty when it could not be listed).
  explicit OwnNames(const std::vector<std::string>& listing);
  OwnNames(const OwnNames&) = delete;
  OwnNames& operator=(const OwnNames&) = delete;

  // The name to open for the own file `upperName` ("YESTERDA.12"), as described above.
  std::string find(std::string_view upperName) const;

 private:
  // Upper-case name -> the name it lies under, for the names that differ from it.
  std::unordered_map<std::string, std::string> found_;
};

// True when `name` is `upperName` in some letter case: equal ignoring ASCII case.
bool sameOwnName(std::string_view name, std::string_view upperName);
