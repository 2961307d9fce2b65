#include "commit/interrupted_commit.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "commit/commit_journal.hpp"
#include "commit/leftover_temporaries.hpp"
#include "commit/own_names.hpp"
#include "commit/renames.hpp"
#include "files/console.hpp"
#include "files/file_error.hpp"
#include "files/line_file.hpp"
#include "platform/platform.hpp"
#include "text/path_parts.hpp"

namespace {

// A temporary file as a run makes it beside `target`: in its directory, of its pattern.
bool isTemporaryBeside(std::string_view temporary, std::string_view target) {
  return directoryPart(temporary) == directoryPart(target) &&
         isTemporaryOf(namePart(temporary), namePart(target));
}

std::string upperCase(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return upper;
}

FileError refusal(int code, const std::string& reason) {
  return FileError(code, "cannot complete the interrupted commit of", kJournalName, reason);
}

// The files the own files of the working directory that are links lead to, as a run
// writing them replaces them.
std::vector<std::string> linkedOwnFiles() {
  std::vector<std::string> names;
  std::vector<std::string> targets;
  if (platform::listDirectory(".", names) != 0) return targets;
  for (const std::string& name : names) {
    if (!isOwnFileName(name)) continue;
    const platform::WriteTarget target = platform::findWriteTarget(name);
    if (target.path != name) targets.push_back(target.path);
  }
  return targets;
}

// Throws unless every rename of `entries` puts a temporary file of a run in place of an own
// file.
void checkRenames(const std::vector<JournalEntry>& entries) {
  std::optional<OwnNames> names;  // listed once, when a rename in the directory needs them
  std::vector<std::string> linked;
  bool linksRead = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const JournalEntry& entry = entries[i];
    const std::string where = "rename " + std::to_string(i + 1) + " ";
    if (!isTemporaryBeside(entry.temporary, entry.target)) {
      throw refusal(EINVAL, where + "is not from a temporary file beside " + entry.target);
    }
    if (directoryPart(entry.target).empty()) {
      if (!isOwnFileName(entry.target)) {
        throw refusal(EINVAL, where + "replaces " + entry.target + ", which is no file of novlst");
      }
      // Put in place under another letter case, it would stand beside the own file as a
      // second one.
      if (!names) names.emplace();
      const std::string own = names->find(upperCase(entry.target));
      if (own != entry.target) {
        throw refusal(EINVAL,
                      where + "replaces " + entry.target + ", but that file is " + own + " here");
      }
      continue;
    }
    if (!linksRead) {
      linked = linkedOwnFiles();
      linksRead = true;
    }
    bool found = false;
    for (const std::string& path : linked) found = found || path == entry.target;
    if (!found) {
      throw refusal(EINVAL, where + "replaces " + entry.target +
                                ", which no link of a file of novlst here leads to");
    }
  }
}

// Reads and checks the journal; false when there is none. The journal is opened first,
// never through a link, and judged by what was opened: a name looked at and then opened
// could be a different file by the time of the open.
bool readJournal(std::vector<JournalEntry>& entries) {
  LineFile journal;
  journal.bindUnlinked(kJournalName);
  platform::FileFacts facts;
  const int openError = journal.openBytes(facts);
  if (openError == ENOENT) return false;
  if (openError != 0 && openError != ELOOP) {
    throw systemError(openError, "cannot read", kJournalName);
  }
  platform::EntryFacts entry;
  const int error = platform::examineEntry(kJournalName, entry);
  if (openError == ELOOP || (error == 0 && entry.link)) {
    journal.close();
    throw refusal(EACCES,
                  "it is a symbolic link" +
                      (error != 0 || entry.trustedOwner ? "" : ", owned by " + entry.ownerName));
  }
  // What is read must be the file whose owner was judged, and no more than a run writes.
  std::string refused;  // why the journal is not taken
  if (error != 0 || !platform::sameFile(facts, entry.facts)) {
    refused = "it changed while it was read";
  } else if (facts.kind != platform::Kind::kRegular) {
    refused = "it is no regular file";
  } else if (!entry.trustedOwner) {
    refused =
        "owned by " + entry.ownerName + ", neither the user running nor the owner of the directory";
  }
  if (!refused.empty()) {
    journal.close();
    throw refusal(EACCES, refused);
  }
  if (facts.size > kLargestJournal) {
    journal.close();
    throw refusal(EFBIG, "it is larger than " + std::to_string(kLargestJournal) +
                             " bytes, more than a run writes");
  }
  // Read as bytes, whole: a journal that grows or shrinks meanwhile is another one than was
  // judged.
  std::string text;
  text.reserve(static_cast<std::size_t>(facts.size));
  const bool whole = journal.readAllBytes(text);
  journal.close();
  if (!whole) throw refusal(EACCES, "it changed while it was read");
  std::string problem;
  if (!parseJournal(text, entries, problem)) throw refusal(EINVAL, problem);
  checkRenames(entries);
  return true;
}

// The temporary file of a rename, opened never through a link and kept open until it is
// put in place, so that what is renamed can be checked to be what was judged.
struct HeldTemporary {
  const JournalEntry* entry = nullptr;
  platform::FileHandle file = platform::kNoFile;
  platform::FileFacts facts;
};

// Opens the temporary file of `entry` when it is still there to be put in place (false when
// it is gone, renamed already); throws for one that is no regular file.
bool stillToRename(const JournalEntry& entry, HeldTemporary& held) {
  const int error = platform::openForReading(entry.temporary, held.file, held.facts, false);
  if (error == ENOENT) return false;  // renamed already
  if (error == ELOOP) throw refusal(EACCES, entry.temporary + " is no regular file");
  if (error != 0) throw systemError(error, "cannot read", entry.temporary);
  held.entry = &entry;
  if (held.facts.kind != platform::Kind::kRegular) {
    (void)platform::closeFile(held.file);
    throw refusal(EACCES, entry.temporary + " is no regular file");
  }
  return true;
}

// The temporary files still to be put in place, in the journal's order. A temporary file
// named twice is put in place by its first rename: the later ones find it done.
class TemporariesToRename {
 public:
  explicit TemporariesToRename(const std::vector<JournalEntry>& entries) {
    std::vector<std::string> seen;
    try {
      for (const JournalEntry& entry : entries) {
        if (std::find(seen.begin(), seen.end(), entry.temporary) != seen.end()) continue;
        seen.push_back(entry.temporary);
        HeldTemporary temporary;
        if (stillToRename(entry, temporary)) held_.push_back(temporary);
      }
    } catch (const FileError&) {
      closeAll();
      throw;
    }
  }
  TemporariesToRename(const TemporariesToRename&) = delete;
  TemporariesToRename& operator=(const TemporariesToRename&) = delete;
  ~TemporariesToRename() { closeAll(); }
  const std::vector<HeldTemporary>& held() const { return held_; }

 private:
  void closeAll() {
    for (const HeldTemporary& temporary : held_) (void)platform::closeFile(temporary.file);
    held_.clear();
  }

  std::vector<HeldTemporary> held_;
};

std::string joined(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + path;
  return text;
}

}  // namespace

void completeInterruptedCommit() {
  std::vector<JournalEntry> entries;
  if (!readJournal(entries)) return;
  const TemporariesToRename renames(entries);
  const std::vector<HeldTemporary>& held = renames.held();
  std::vector<std::string> placed;
  const RenamesMade made = makeRenames(
      held.size(),
      [&](std::size_t i) {
        return RenameStep{held[i].entry->temporary, held[i].entry->target};
      },
      {},
      [&](std::size_t i) {
        // What landed must be the file that was opened and judged, not one put in its place
        // since; such an entry is taken away again, so that no own file is left a link of
        // someone else's.
        const JournalEntry* entry = held[i].entry;
        platform::EntryFacts landed;
        if (platform::examineEntry(entry->target, landed) != 0 || landed.link ||
            !platform::sameFile(landed.facts, held[i].facts)) {
          (void)platform::removeFile(entry->target);
          throw refusal(EACCES, entry->temporary + " changed before it was put in place");
        }
        placed.push_back(entry->target);
      });
  if (made.renameError != 0) {
    throw systemError(made.renameError, "cannot replace", held[made.made].entry->target);
  }
  if (made.flushError != 0) {
    throw systemError(made.flushError, "cannot flush", made.failedDirectory);
  }
  if (const int error = platform::removeFile(kJournalName)) {
    throw systemError(error, "cannot remove", kJournalName);
  }
  std::string report = "novlst: completed the interrupted commit of " + std::string(kJournalName) +
                       ": " + std::to_string(placed.size()) + " of " +
                       std::to_string(entries.size()) + " files put in place";
  if (!placed.empty()) report += " (" + joined(placed) + ")";
  console::sayError(report + "\n");
}

void reportInterruptedCommit() {
  std::vector<JournalEntry> entries;
  if (!readJournal(entries)) return;
  const TemporariesToRename renames(entries);
  std::vector<std::string> left;
  for (const HeldTemporary& held : renames.held()) left.push_back(held.entry->target);
  std::string line = std::string(kJournalName) + " holds an interrupted commit: a run first ";
  line += left.empty()
              ? "removes it, as its files are in place."
              : "puts " + std::to_string(left.size()) + " of its " +
                    std::to_string(entries.size()) + " files in place: " + joined(left) + ".";
  console::sayLine(7, line);
}
