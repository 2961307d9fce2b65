// The journal of a commit: the renames a run is about to make, written whole and flushed
// before the first of them, so that the next run can complete a commit that was cut off
// among them. This unit is its format only: the text of a list of renames, and the strict
// reading of such a text, which takes nothing it cannot read exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The largest journal a run writes and the next one reads: a run whose renames would need a
// longer one fails before its first rename.
inline constexpr std::uint64_t kLargestJournal = 16 * 1024 * 1024;

// One rename of a commit: the written temporary file and the file it replaces.
struct JournalEntry {
  std::string temporary;
  std::string target;
  bool operator==(const JournalEntry&) const = default;
};

// The journal's bytes: a first line that names the format, then per rename a line
// "rename <length of the temporary> <length of the target>" followed by the two paths, each
// on a line of its own, and a last line "end <number of renames>". The lengths let a path
// hold any byte, a line end too.
std::string journalText(const std::vector<JournalEntry>& entries);
// The same text in pieces, for a journal of many renames written as it is made: its first
// line, then the lines of each rename, then the end line after `count` renames.
void appendJournalStart(std::string& text);
void appendJournalRename(std::string& text, std::string_view temporary, std::string_view target);
void appendJournalEnd(std::string& text, std::size_t count);

// Reads a journal's bytes into `entries` and gives true; false, with `problem` saying what
// is wrong, for anything but a text journalText() made (a different first line, a
// bad length, an empty path, bytes after the end line, no end line, a count that
// does not match), and then `entries` is empty.
bool parseJournal(std::string_view text, std::vector<JournalEntry>& entries, std::string& problem);
