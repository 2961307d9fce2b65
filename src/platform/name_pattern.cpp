#include "platform/name_pattern.hpp"

namespace {

char folded(char c, bool ignoreCase) {
  return ignoreCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Matches one character against the set that begins after the "[" at `pattern[at]`; sets
// `end` to just past its "]". False, with `end` 0, when the set has no "]".
bool inSet(std::string_view pattern, std::size_t at, char c, bool ignoreCase, std::size_t& end) {
  std::size_t i = at + 1;
  const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negated) ++i;
  bool found = false;
  const char wanted = folded(c, ignoreCase);
  // A "]" right after the "[" (or its "!") belongs to the set.
  for (bool first = true; i < pattern.size() && (first || pattern[i] != ']'); first = false) {
    char low = folded(pattern[i], ignoreCase);
    char high = low;
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      high = folded(pattern[i + 2], ignoreCase);
      i += 3;
    } else {
      ++i;
    }
    if (wanted >= low && wanted <= high) found = true;
  }
  if (i >= pattern.size()) {
    end = 0;
    return false;
  }
  end = i + 1;
  return found != negated;
}

}  // namespace

bool isNamePattern(std::string_view name) {
  return name.find_first_of("*?[") != std::string_view::npos;
}

bool matchesNamePattern(std::string_view pattern, std::string_view name, bool ignoreCase) {
  // The classic walk with one step back: after a "*", a failed match retries one character
  // further along the name.
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    bool step = false;
    std::size_t next = p + 1;
    if (p < pattern.size()) {
      const char c = pattern[p];
      if (c == '*') {
        starP = p++;
        starN = n;
        continue;
      }
      if (c == '?') {
        step = true;
      } else if (c == '[') {
        std::size_t end = 0;
        step = inSet(pattern, p, name[n], ignoreCase, end);
        if (end != 0) {
          next = end;
        } else {
          step = name[n] == '[';  // no "]": the "[" is a character of its own
        }
      } else {
        step = folded(c, ignoreCase) == folded(name[n], ignoreCase);
      }
    }
    if (step) {
      p = next;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}
