#include "commit/interrupted_commit.hpp"

#include <cerrno>
#include <string>
#include <vector>

#include "commit/leftover_temporaries.hpp"
#include "files/commit_journal.hpp"
#include "files/console.hpp"
#include "files/file_error.hpp"
#include "platform/platform.hpp"
#include "text/path_parts.hpp"

namespace {

constexpr std::uint64_t kLargestJournal = 16 * 1024 * 1024;

// A temporary file as a run makes it beside `target`: in its directory, of its pattern.
bool isTemporaryBeside(std::string_view temporary, std::string_view target) {
  return directoryPart(temporary) == directoryPart(target) &&
         isTemporaryOf(namePart(temporary), namePart(target));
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
  std::vector<std::string> linked;
  bool linksRead = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const JournalEntry& entry = entries[i];
    const std::string where = "rename " + std::to_string(i + 1) + " ";
    if (!isTemporaryBeside(entry.temporary, entry.target)) {
      throw refusal(EINVAL, where + "is not from a temporary file beside " + entry.target);
    }
    if (directoryPart(entry.target).empty()) {
      if (isOwnFileName(entry.target)) continue;
      throw refusal(EINVAL, where + "replaces " + entry.target + ", which is no file of novlst");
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

// Reads and checks the journal; false when there is none.
bool readJournal(std::vector<JournalEntry>& entries) {
  platform::EntryFacts entry;
  const int error = platform::examineEntry(kJournalName, entry);
  if (error == ENOENT) return false;
  if (error != 0) throw systemError(error, "cannot read", kJournalName);
  if (entry.link) {
    throw refusal(EACCES, "it is a symbolic link" +
                              (entry.trustedOwner ? "" : ", owned by " + entry.ownerName));
  }
  if (entry.facts.kind != platform::Kind::kRegular) {
    throw refusal(EACCES, "it is no regular file");
  }
  if (!entry.trustedOwner) {
    throw refusal(EACCES, "owned by " + entry.ownerName +
                              ", neither the user running nor the owner of the directory");
  }
  platform::FileHandle file = platform::kNoFile;
  platform::FileFacts facts;
  if (const int openError = platform::openForReading(kJournalName, file, facts, false)) {
    throw systemError(openError, "cannot read", kJournalName);
  }
  // The file opened must be the one looked at, not one put in its place since.
  std::string text;
  int readError = 0;
  if (facts.kind != platform::Kind::kRegular || facts.owner != entry.facts.owner ||
      facts.size > kLargestJournal) {
    readError = EACCES;
  } else {
    text.resize(static_cast<std::size_t>(facts.size) + 1);
    std::size_t filled = 0;
    for (;;) {
      std::size_t count = 0;
      readError = platform::readSome(file, text.data() + filled, text.size() - filled, count);
      if (readError != 0 || count == 0) break;
      filled += count;
      if (filled == text.size()) text.resize(text.size() * 2);
      if (filled > kLargestJournal) break;
    }
    text.resize(filled);
  }
  (void)platform::closeFile(file);
  if (readError == EACCES) throw refusal(EACCES, "it changed while it was read");
  if (readError != 0) throw systemError(readError, "cannot read", kJournalName);
  std::string problem;
  if (!parseJournal(text, entries, problem)) throw refusal(EINVAL, problem);
  checkRenames(entries);
  return true;
}

// True when the temporary file of `entry` is still there to be put in place; throws for
// one that is no regular file.
bool stillToRename(const JournalEntry& entry) {
  platform::EntryFacts temporary;
  const int error = platform::examineEntry(entry.temporary, temporary);
  if (error == ENOENT) return false;  // renamed already
  if (error != 0) throw systemError(error, "cannot read", entry.temporary);
  if (temporary.link || temporary.facts.kind != platform::Kind::kRegular) {
    throw refusal(EACCES, entry.temporary + " is no regular file");
  }
  return true;
}

std::string joined(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + path;
  return text;
}

}  // namespace

void completeInterruptedCommit() {
  std::vector<JournalEntry> entries;
  if (!readJournal(entries)) return;
  std::vector<const JournalEntry*> renames;
  for (const JournalEntry& entry : entries) {
    if (stillToRename(entry)) renames.push_back(&entry);
  }
  std::vector<std::string> placed;
  std::vector<std::string> directories;
  for (const JournalEntry* entry : renames) {
    if (const int error = platform::replaceFile(entry->temporary, entry->target)) {
      throw systemError(error, "cannot replace", entry->target);
    }
    placed.push_back(entry->target);
    const std::string_view inDirectory = directoryPart(entry->target);
    const std::string directory(inDirectory.empty() ? std::string_view(".") : inDirectory);
    bool seen = false;
    for (const std::string& known : directories) seen = seen || known == directory;
    if (!seen) directories.push_back(directory);
  }
  for (const std::string& directory : directories) {
    if (const int error = platform::flushDirectory(directory)) {
      throw systemError(error, "cannot flush", directory);
    }
  }
  if (const int error = platform::removeFile(kJournalName)) {
    throw systemError(error, "cannot remove", kJournalName);
  }
  std::string report = "novlst: completed the interrupted commit of " + std::string(kJournalName) +
                       ": " + std::to_string(placed.size()) + " of " +
                       std::to_string(entries.size()) + " files put in place";
  if (!placed.empty()) report += " (" + joined(placed) + ")";
  (void)platform::writeConsole(platform::standardError(), report + "\n");
}

void reportInterruptedCommit() {
  std::vector<JournalEntry> entries;
  if (!readJournal(entries)) return;
  std::vector<std::string> left;
  for (const JournalEntry& entry : entries) {
    if (stillToRename(entry)) left.push_back(entry.target);
  }
  std::string line = std::string(kJournalName) + " holds an interrupted commit: a run first ";
  line += left.empty()
              ? "removes it, as its files are in place."
              : "puts " + std::to_string(left.size()) + " of its " +
                    std::to_string(entries.size()) + " files in place: " + joined(left) + ".";
  console::sayLine(7, line);
}
