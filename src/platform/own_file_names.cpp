/*
 * Builds the names of temporary files and takes them apart again. A caller makes the stem, then
 * appends the unique letters; temporaryTarget checks a finished name, given without its directory,
 * from the end backwards.
 */
#include "platform/own_file_names.hpp"

namespace own_file_names {

namespace {

// Accepts the same 62 characters as kLetters; the two must change together.
bool isLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string temporaryStem(std::string_view directory, std::string_view name) {
  std::string stem;
  makeTemporaryStem(stem, directory, name);
  return stem;
}

void makeTemporaryStem(std::string& stem, std::string_view directory, std::string_view name) {
  stem.clear();
  // Counts the unique letters too, so that appending them needs no new allocation.
  stem.reserve(directory.size() + 1 + name.size() + kTemporaryMark.size() + kTemporaryUniqueLength);
  stem += directory;
  stem += '.';
  stem += name;
  stem += kTemporaryMark;
}

void appendUniqueLetters(std::string& name, std::uint64_t seed) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The finaliser of splitmix64: every bit of the seed moves every bit of the result.
  std::uint64_t bits = seed + 0x9E3779B97F4A7C15u;
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9u;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBu;
  bits ^= bits >> 31;
  for (std::size_t i = 0; i < kTemporaryUniqueLength; ++i) {
    // Takes base-62 digits, lowest first; what remains of `bits` after six is dropped.
    name += kLetters[bits % 62];
    bits /= 62;
  }
}

std::string_view temporaryTarget(std::string_view name) {
  // The minimum of 1 + 8 + 6 = 15 characters keeps the subtractions below from wrapping.
  if (name.size() < 1 + kTemporaryMark.size() + kTemporaryUniqueLength || name[0] != '.') {
    return {};
  }
  for (const char c : name.substr(name.size() - kTemporaryUniqueLength)) {
    if (!isLetterOrDigit(c)) return {};
  }
  const std::string_view rest = name.substr(1, name.size() - 1 - kTemporaryUniqueLength);
  if (rest.size() <= kTemporaryMark.size() ||
      rest.substr(rest.size() - kTemporaryMark.size()) != kTemporaryMark) {
    return {};
  }
  // A view into `name`, valid only while its characters are.
  return rest.substr(0, rest.size() - kTemporaryMark.size());
}

}  // namespace own_file_names
