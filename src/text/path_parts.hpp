// The two parts of a path as this program splits it: the directory part, up to and with the
// last separator of the system ("dir/" of "dir/name", "" of "name"), and the name after it.
#pragma once

#include <string_view>

#include "platform/platform.hpp"

inline std::string_view directoryPart(std::string_view path) {
  // With one separator, a search for it alone: find_last_of() searches the separators once
  // for every character of the path.
  const std::string_view separators = platform::pathSeparators();
  const std::size_t last =
      separators.size() == 1 ? path.rfind(separators[0]) : path.find_last_of(separators);
  return path.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

inline std::string_view namePart(std::string_view path) {
  return path.substr(directoryPart(path).size());
}
