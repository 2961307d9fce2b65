#include "commit/own_names.hpp"

#include <vector>

#include "platform/own_file_names.hpp"
#include "platform/platform.hpp"

namespace {

char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCase(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = upperCase(c);
  return upper;
}

// Only these stems begin an own file's name; the rest of a large directory is not kept.
bool mayBeOwnName(const std::string& upper) {
  for (const std::string_view stem : own_file_names::kConferenceStems) {
    if (upper.compare(0, stem.size(), stem) == 0) return true;
  }
  return false;
}

bool hasLowerCase(std::string_view name) {
  for (const char c : name) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

// Fills `found` from the names of the working directory: for each upper-case name that does
// not exist itself, the first of its other spellings in byte order.
void findOwnNames(const std::vector<std::string>& names,
                  std::unordered_map<std::string, std::string>& found) {
  for (const std::string& name : names) {
    // A name without a small letter is its own upper-case spelling: nothing to note.
    if (!hasLowerCase(name)) continue;
    std::string upper = upperCase(name);
    if (!mayBeOwnName(upper)) continue;
    const auto [at, added] = found.try_emplace(std::move(upper), name);
    if (!added && name < at->second) at->second = name;
  }
  // An upper-case name that exists is its own file: its other spellings do not count. Looked
  // for only when there are any, as in a directory of upper-case names there are none.
  if (found.empty()) return;
  for (const std::string& name : names) found.erase(name);
}

void listOwnNames(std::unordered_map<std::string, std::string>& found) {
  std::vector<std::string> names;
  if (platform::listDirectory(".", names) != 0) return;
  findOwnNames(names, found);
}

std::string lookUp(const std::unordered_map<std::string, std::string>& found,
                   std::string_view upperName) {
  std::string upper = upperCase(upperName);
  // A directory of upper-case names, the usual one, has no other spellings to look in.
  if (found.empty()) return upper;
  const auto at = found.find(upper);
  return at == found.end() ? upper : at->second;
}

}  // namespace

OwnNames::OwnNames() {
  if (!platform::namesIgnoreCase()) listOwnNames(found_);
}

OwnNames::OwnNames(const std::vector<std::string>& listing) {
  if (!platform::namesIgnoreCase()) findOwnNames(listing, found_);
}

std::string OwnNames::find(std::string_view upperName) const { return lookUp(found_, upperName); }

bool sameOwnName(std::string_view name, std::string_view upperName) {
  if (name.size() != upperName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (upperCase(name[i]) != upperCase(upperName[i])) return false;
  }
  return true;
}
