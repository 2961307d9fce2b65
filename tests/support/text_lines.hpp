// Test helpers that build the text files of a board: lines ended by CR LF, and host settings
// files of a given length with chosen lines set.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Each line followed by CR LF, as the host and the program write them.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// `count` lines of host settings, each "0" but those set: line `number` (counted from 1) to
// its text.
inline std::string hostLines(int count, const std::map<int, std::string>& set) {
  std::vector<std::string> lines(static_cast<std::size_t>(count), "0");
  for (const auto& [number, text] : set) lines[static_cast<std::size_t>(number - 1)] = text;
  return crlf(lines);
}
