// The two parts of a path as this program splits it: the directory part, up to and with the
// last separator of the system ("dir/" of "dir/name", "" of "name"), and the name after it.
#pragma once

#include <string_view>

#include "platform/platform.hpp"

inline std::string_view directoryPart(std::string_view path) {
  const std::size_t last = path.find_last_of(platform::pathSeparators());
  return path.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

inline std::string_view namePart(std::string_view path) {
  return path.substr(directoryPart(path).size());
}
