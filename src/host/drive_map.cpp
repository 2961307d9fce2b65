#include "host/drive_map.hpp"

namespace {

bool isDriveLetterPath(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char letter = path[0];
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

}  // namespace

ResolvedPath DriveMap::resolve(std::string_view written) const {
  ResolvedPath resolved;
  resolved.written = std::string(written);
  resolved.opened = resolved.written;
  resolved.driveNotMapped = isDriveLetterPath(written);
  return resolved;
}
