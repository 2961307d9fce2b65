// Test helpers: a board of many conferences with uploads of two run days, for whole runs of
// the binary that are killed, overlapped or cut off, and pictures of a working directory to
// compare what runs left.
#pragma once

#include <map>
#include <string>

using Files = std::map<std::string, std::string>;  // name -> bytes

// The two run days, as --date takes them and as the listings hold them.
inline const std::string kFirstDay = "2026-01-01";
inline const std::string kFirstDate = "01-01-26";
inline const std::string kSecondDay = "2026-01-02";
inline const std::string kSecondDate = "01-02-26";

// A board of `conferences` conferences whose listings hold `entries` uploads of each of the
// two run days (and older ones), with the statistics and bulletins of an earlier day. The
// templates leave out the run time, so what a run writes depends on its date only.
Files boardFiles(int conferences, int entries);

// Makes `directory` anew, holding `files`.
void install(const std::string& directory, const Files& files);

// The files of `directory` (not below it) with their bytes; a directory or a special file
// there with its kind in parentheses.
Files contentsOf(const std::string& directory);

// The names in `directory` that begin with a dot: temporary files.
std::string temporaryNames(const std::string& directory);
