/*
 * Finds by name alone the temporaries a killed run left in the working directory and deletes them.
 * A name is taken apart from its end: the six unique characters, then the mark, and what remains
 * after the leading dot must be one of the program's own file names.
 */
#include "run/leftover_temporaries.hpp"

#include <string>
#include <vector>

#include "core/own_names.hpp"
#include "core/platform.hpp"

namespace {

constexpr std::string_view kMark = ".novlst-";
constexpr std::size_t kUniqueLength = 6;
constexpr std::size_t kMaxConferenceDigits = 5;  // up to 32767

bool isLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "YESTERDA.12": a stem of the statistics and bulletin files, in any letter case, and a
// conference number.
bool isConferenceFile(std::string_view name) {
  for (const std::string_view stem : {"YESTERDA.", "RECORD.", "NOVLST."}) {
    if (!sameOwnName(name.substr(0, stem.size()), stem)) continue;
    const std::string_view number = name.substr(stem.size());
    if (number.empty() || number.size() > kMaxConferenceDigits) return false;
    for (const char c : number) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  }
  return false;
}

bool isOwnFile(std::string_view name) {
  return sameOwnName(name, "NOVLST.CFG") || sameOwnName(name, "NOVLST.CNF") ||
         isConferenceFile(name);
}

}  // namespace

bool isLeftoverTemporary(std::string_view name) {
  // The shortest length let through is 1 + 8 + 6 = 15, which keeps the unsigned subtractions below
  // from wrapping round.
  if (name.size() < 1 + kMark.size() + kUniqueLength || name[0] != '.') return false;
  const std::string_view unique = name.substr(name.size() - kUniqueLength);
  for (const char c : unique) {
    if (!isLetterOrDigit(c)) return false;
  }
  const std::string_view rest = name.substr(1, name.size() - 1 - kUniqueLength);
  if (rest.size() <= kMark.size() || rest.substr(rest.size() - kMark.size()) != kMark) {
    return false;
  }
  return isOwnFile(rest.substr(0, rest.size() - kMark.size()));
}

void removeLeftoverTemporaries() {
  std::vector<std::string> names;
  if (platform::listDirectory(".", names) != 0) return;
  for (const std::string& name : names) {
    // The result is dropped on purpose, so one file that cannot be removed does not keep the
    // others from being tried.
    if (isLeftoverTemporary(name)) (void)platform::removeFile(name);
  }
}
