/*
 * Writes a list of renames as text and reads it back strictly. The writer is three append
 * functions that journalText calls in order: start, one per rename, end. parseJournal goes the
 * other way, with helpers that each take one piece off the front of the same view, so whatever is
 * left is what has still to be explained.
 */
#include "commit/commit_journal.hpp"

#include <cstdint>
#include <optional>

namespace {

constexpr std::string_view kFirstLine = "novlst commit journal 1\n";
constexpr std::string_view kRename = "rename ";
constexpr std::string_view kEnd = "end ";
constexpr std::uint64_t kLongestPath = 65536;

// Takes a decimal number without sign or leading zeros from the front of `text`.
std::optional<std::uint64_t> takeNumber(std::string_view& text) {
  // At most ten digits are taken, so the value cannot overflow. An eleventh stays at the front of
  // the text, where the caller expects a separator and refuses it. "0" is a number, "01" is not.
  std::size_t digits = 0;
  while (digits < text.size() && digits < 10 && text[digits] >= '0' && text[digits] <= '9') {
    ++digits;
  }
  if (digits == 0 || (digits > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (text[i] - '0');
  text.remove_prefix(digits);
  return value;
}

// On a mismatch the text stays untouched, which lets the caller try another word at the same
// place.
bool takeText(std::string_view& text, std::string_view expected) {
  if (text.substr(0, expected.size()) != expected) return false;
  text.remove_prefix(expected.size());
  return true;
}

// Takes a path of `length` bytes and the line end behind it.
std::optional<std::string> takePath(std::string_view& text, std::uint64_t length) {
  // The limit comes before length + 1, and the size check before text[length], so neither the sum
  // nor the index can go out of range.
  if (length == 0 || length > kLongestPath || text.size() < length + 1 || text[length] != '\n') {
    return std::nullopt;
  }
  std::string path(text.substr(0, length));
  text.remove_prefix(length + 1);
  return path;
}

// Clears the renames read so far, so that a refused journal never leaves a partial list, and
// returns false for the caller to pass on.
bool fail(std::vector<JournalEntry>& entries, std::string& problem, std::string what) {
  entries.clear();
  problem = std::move(what);
  return false;
}

}  // namespace

void appendJournalStart(std::string& text) { text += kFirstLine; }

// The lengths count bytes and come before both paths, so the reader never searches a path for its
// end.
void appendJournalRename(std::string& text, std::string_view temporary, std::string_view target) {
  text += kRename;
  text += std::to_string(temporary.size());
  text += ' ';
  text += std::to_string(target.size());
  text += '\n';
  text += temporary;
  text += '\n';
  text += target;
  text += '\n';
}

void appendJournalEnd(std::string& text, std::size_t count) {
  text += kEnd;
  text += std::to_string(count);
  text += '\n';
}

std::string journalText(const std::vector<JournalEntry>& entries) {
  std::string text;
  appendJournalStart(text);
  for (const JournalEntry& entry : entries)
    appendJournalRename(text, entry.temporary, entry.target);
  appendJournalEnd(text, entries.size());
  return text;
}

bool parseJournal(std::string_view text, std::vector<JournalEntry>& entries, std::string& problem) {
  entries.clear();
  if (!takeText(text, kFirstLine)) return fail(entries, problem, "not a journal of novlst");
  // Ends at the first line that is not a rename; as nothing was taken from it, the end line is
  // looked for right there.
  while (takeText(text, kRename)) {
    const std::string where = "rename " + std::to_string(entries.size() + 1);
    const std::optional<std::uint64_t> temporaryLength = takeNumber(text);
    if (!temporaryLength || !takeText(text, " ")) {
      return fail(entries, problem, where + ": bad length");
    }
    const std::optional<std::uint64_t> targetLength = takeNumber(text);
    if (!targetLength || !takeText(text, "\n")) {
      return fail(entries, problem, where + ": bad length");
    }
    std::optional<std::string> temporary = takePath(text, *temporaryLength);
    // Without a temporary path the target is not read and stays empty, so one check covers both.
    std::optional<std::string> target = temporary ? takePath(text, *targetLength) : std::nullopt;
    if (!target) return fail(entries, problem, where + ": a path does not match its length");
    entries.push_back(JournalEntry{std::move(*temporary), std::move(*target)});
  }
  const std::size_t count = entries.size();
  if (!takeText(text, kEnd)) return fail(entries, problem, "no end line");
  const std::optional<std::uint64_t> ended = takeNumber(text);
  if (!ended || !takeText(text, "\n") || !text.empty()) {
    return fail(entries, problem, "bad end line");
  }
  // Catches whole renames missing or added, which the lengths alone would not show: "end 1" after
  // no rename is refused.
  if (*ended != count) {
    return fail(
        entries, problem,
        "the end line counts " + std::to_string(*ended) + " renames, not " + std::to_string(count));
  }
  return true;
}
