#include "host/drive_map.hpp"

#include <optional>
#include <vector>

#include "files/line_file.hpp"
#include "platform/platform.hpp"

namespace {

// The drive's index from 0 for A, or -1 when `c` is no letter.
int driveIndex(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  return -1;
}

bool isDriveLetterPath(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && driveIndex(path[0]) >= 0;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

// 'text', for the reasons add() gives.
std::string quoted(std::string_view text) {
  std::string result(1, '\'');
  result += text;
  result += '\'';
  return result;
}

// The names in `directory` without "." and ".."; none when it cannot be read. The one place
// that lists a directory.
std::vector<std::string> directoryNames(const std::string& directory) {
  std::vector<std::string> names;
  if (platform::listDirectory(directory, names) != 0) names.clear();
  return names;
}

std::string joined(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || !platform::isPathSeparator(path.back())) path += platform::pathSeparator();
  path += name;
  return path;
}

// The name in `directory` that `name` stands for: `name` itself when it exists, else the
// first name in byte order that equals it ignoring letter case; nothing when neither exists.
std::optional<std::string> findEntry(const std::string& directory, std::string_view name) {
  if (platform::entryExists(joined(directory, name))) return std::string(name);
  std::optional<std::string> found;
  for (std::string& candidate : directoryNames(directory)) {
    if (sameIgnoringCase(candidate, name) && (!found || candidate < *found)) {
      found = std::move(candidate);
    }
  }
  return found;
}

// `directory` as an absolute path. A relative one is resolved from the current directory to
// the path without "." and ".." that the system gives; an absolute one is kept as given, only
// without a trailing separator or "." (but its root, "/" or "D:\", stays whole).
std::optional<std::string> absoluteDirectory(const std::string& directory) {
  const std::size_t root = platform::absoluteRootLength(directory);
  if (root == 0) {
    std::string resolved;
    if (platform::absolutePath(directory, resolved) != 0) return std::nullopt;
    return resolved;
  }
  std::string path = directory;
  while (path.size() > root) {
    if (platform::isPathSeparator(path.back())) {
      path.pop_back();
    } else if (path.back() == '.' && platform::isPathSeparator(path[path.size() - 2])) {
      path.pop_back();  // the separator goes next
    } else {
      break;
    }
  }
  return path;
}

}  // namespace

bool DriveMap::add(char letter, std::string_view directory, std::string& error) {
  const int index = driveIndex(letter);
  if (index < 0) {
    error = quoted(std::string_view(&letter, 1)) + " is no drive letter";
    return false;
  }
  const char drive = static_cast<char>('A' + index);
  if (directory.empty()) {
    error = std::string("no directory for drive ") + drive + ":";
    return false;
  }
  const std::string given(directory);
  platform::Kind kind = platform::Kind::kOther;
  if (platform::kindOfPath(given, kind) != 0 || kind != platform::Kind::kDirectory) {
    error = quoted(given) + " is no directory";
    return false;
  }
  const std::optional<std::string> absolute = absoluteDirectory(given);
  if (!absolute) {
    error = "cannot tell where " + quoted(given) + " lies";
    return false;
  }
  if (!directories_[static_cast<std::size_t>(index)].empty()) {
    error = std::string("drive ") + drive + ": is mapped twice";
    return false;
  }
  directories_[static_cast<std::size_t>(index)] = *absolute;
  return true;
}

bool DriveMap::addMapping(std::string_view mapping, std::string& error) {
  const std::size_t equals = mapping.find('=');
  if (equals == std::string_view::npos) {
    error = quoted(mapping) + " is not X=DIR";
    return false;
  }
  // The drive may be written as DOS names it, with its colon: "C:=DIR".
  const bool withColon = equals == 2 && mapping[1] == ':';
  if (equals != 1 && !withColon) {
    error = quoted(mapping.substr(0, equals)) + " is no drive letter";
    return false;
  }
  return add(mapping[0], mapping.substr(equals + 1), error);
}

bool DriveMap::empty() const {
  for (const std::string& directory : directories_) {
    if (!directory.empty()) return false;
  }
  return true;
}

ResolvedPath DriveMap::resolve(std::string_view written) const {
  ResolvedPath resolved;
  resolveInto(written, resolved);
  return resolved;
}

void DriveMap::resolveInto(std::string_view written, ResolvedPath& resolved) const {
  resolved.written.assign(written);
  resolved.driveNotMapped = false;
  platform::hostPathBytesToPath(wholePath(written), resolved.opened);
  if (!isDriveLetterPath(resolved.opened)) return;
  const std::string& directory =
      directories_[static_cast<std::size_t>(driveIndex(resolved.opened[0]))];
  if (directory.empty()) {
    // On Windows the path names a drive of the machine as it stands.
    resolved.driveNotMapped = !platform::drivePathsAreNative();
    return;
  }
  const std::string whole = resolved.opened;
  const std::string_view path = whole;
  // "X:rest" means rest in the drive's current directory, which is its root on a board
  // started afresh; it is taken as "X:\rest".
  std::string opened = directory;
  bool found = true;  // every name so far exists below the directory
  std::string_view rest = path.substr(2);
  while (!rest.empty()) {
    const std::size_t separator = rest.find_first_of("\\/");
    const std::string_view name = rest.substr(0, separator);
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    if (name.empty()) continue;
    std::optional<std::string> entry;
    if (found) entry = findEntry(opened, name);
    found = entry.has_value();
    opened = joined(opened, found ? std::string_view(*entry) : name);
  }
  resolved.opened = std::move(opened);
}
