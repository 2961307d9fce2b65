#include "files/pending_writes.hpp"

#include <algorithm>
#include <stdexcept>

#include "files/commit_journal.hpp"
#include "files/file_error.hpp"
#include "text/path_parts.hpp"

namespace {

PendingWrites* activeSet = nullptr;

// The directory of `path` as it can be opened: "dir/" of "dir/name", "." of "name".
std::string directoryOf(const std::string& path) {
  const std::string_view directory = directoryPart(path);
  return directory.empty() ? std::string(".") : std::string(directory);
}

}  // namespace

PendingWrites::PendingWrites(std::string journalPath) : journalPath_(std::move(journalPath)) {
  if (activeSet) throw std::logic_error("a run's pending writes are already active");
  activeSet = this;
}

PendingWrites::~PendingWrites() {
  dropFrom(0);
  activeSet = nullptr;
}

PendingWrites* PendingWrites::active() { return activeSet; }

int PendingWrites::noteWritten(platform::FileHandle file, const std::string& temporary,
                               const std::string& shownPath) {
  return flush_.note(file, directoryOf(temporary), shownPath);
}

void PendingWrites::add(const std::string& target, const std::string& temporary,
                        const std::string& shownPath) {
  const auto [standing, isNew] = current_.try_emplace(target, entries_.size());
  if (!isNew) {
    Entry& earlier = entries_[standing->second];
    earlier.superseded = true;
    // A version of an earlier step stands again if this step is dropped.
    if (standing->second < kept_) {
      supersededKept_.push_back(standing->second);
    } else {
      removeFileOf(earlier);
    }
    standing->second = entries_.size();
  }
  entries_.push_back(Entry{target, temporary, shownPath});
}

const std::string* PendingWrites::find(const std::string& target) const {
  const auto standing = current_.find(target);
  return standing == current_.end() ? nullptr : &entries_[standing->second].temporary;
}

void PendingWrites::keepStep() {
  for (const std::size_t index : supersededKept_) removeFileOf(entries_[index]);
  supersededKept_.clear();
  kept_ = entries_.size();
}

void PendingWrites::dropStep() {
  dropFrom(kept_);
  for (const std::size_t index : supersededKept_) {
    entries_[index].superseded = false;
    current_[entries_[index].target] = index;
  }
  supersededKept_.clear();
}

void PendingWrites::removeFileOf(Entry& entry) {
  if (entry.fileRemoved) return;
  (void)platform::removeFile(entry.temporary);
  entry.fileRemoved = true;
}

void PendingWrites::dropFrom(std::size_t first) {
  for (std::size_t i = first; i < entries_.size(); ++i) {
    removeFileOf(entries_[i]);
    if (!entries_[i].superseded) current_.erase(entries_[i].target);
  }
  entries_.resize(std::min(first, entries_.size()));
  kept_ = std::min(kept_, entries_.size());
}

void PendingWrites::forgetAll() {
  entries_.clear();
  current_.clear();
  supersededKept_.clear();
  kept_ = 0;
}

std::string PendingWrites::writeJournal(const std::vector<std::size_t>& renames) {
  std::vector<JournalEntry> journal;
  journal.reserve(renames.size());
  for (const std::size_t index : renames) {
    journal.push_back(JournalEntry{entries_[index].temporary, entries_[index].target});
  }
  const std::string text = journalText(journal);
  platform::WriteTarget target;
  target.path = journalPath_;
  platform::FileHandle file = platform::kNoFile;
  std::string temporary;
  if (const int error = platform::createTemporaryBeside(target, file, temporary)) {
    throw systemError(error, "cannot create", journalPath_);
  }
  int error = 0;
  for (std::size_t done = 0; done < text.size() && error == 0;) {
    std::size_t count = 0;
    error = platform::writeSome(file, text.data() + done, text.size() - done, count);
    if (error == 0 && count == 0) error = ENOSPC;
    done += count;
  }
  if (error == 0) error = flush_.note(file, directoryOf(temporary), journalPath_);
  const int closeError = platform::closeFile(file);
  if (error == 0) error = closeError;
  if (error != 0) {
    (void)platform::removeFile(temporary);
    throw systemError(error, "cannot write", journalPath_);
  }
  return temporary;
}

void PendingWrites::commit() {
  keepStep();
  std::vector<std::size_t> renames;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].superseded) renames.push_back(i);
  }
  if (renames.empty()) {
    forgetAll();
    return;
  }
  const bool journaled = !journalPath_.empty();
  std::string journalTemporary;
  if (journaled) {
    try {
      journalTemporary = writeJournal(renames);
    } catch (const FileError&) {
      dropFrom(0);
      throw;
    }
  }
  std::string failedPath;
  if (const int error = flush_.flush(failedPath)) {
    // Renaming data that may not be on the disk could leave an empty file after a power cut
    // where the old one stood: every file stays as it was.
    dropFrom(0);
    if (journaled) (void)platform::removeFile(journalTemporary);
    throw systemError(error, "cannot flush", failedPath);
  }
  if (journaled) {
    // The journal is in place, durably, before the first rename: from here on the next run
    // completes what this one does not.
    if (const int error = platform::replaceFile(journalTemporary, journalPath_)) {
      dropFrom(0);
      (void)platform::removeFile(journalTemporary);
      throw systemError(error, "cannot replace", journalPath_);
    }
    if (const int error = platform::flushDirectory(directoryOf(journalPath_))) {
      dropFrom(0);
      (void)platform::removeFile(journalPath_);
      throw systemError(error, "cannot flush", directoryOf(journalPath_));
    }
  }
  std::vector<std::string> directories;
  std::size_t renamed = 0;
  int renameError = 0;
  for (; renamed < renames.size(); ++renamed) {
    const Entry& entry = entries_[renames[renamed]];
    renameError = platform::replaceFile(entry.temporary, entry.target);
    if (renameError != 0) break;
    const std::string directory = directoryOf(entry.target);
    if (std::find(directories.begin(), directories.end(), directory) == directories.end()) {
      directories.push_back(directory);
    }
  }
  std::string failedRename;
  if (renameError != 0) {
    failedRename = entries_[renames[renamed]].shownPath;
    // The journal names the rest: they stay for the next run, which puts them in place.
    if (!journaled) dropFrom(renames[renamed]);
  }
  forgetAll();
  // The renames that were made are made durable also when a later one failed.
  int directoryError = 0;
  std::string failedDirectory;
  for (const std::string& directory : directories) {
    const int error = platform::flushDirectory(directory);
    if (error != 0 && directoryError == 0) {
      directoryError = error;
      failedDirectory = directory;
    }
  }
  if (renameError != 0) throw systemError(renameError, "cannot replace", failedRename);
  // Renames that may not be on the disk keep their journal, which the next run finds done.
  if (directoryError != 0) throw systemError(directoryError, "cannot flush", failedDirectory);
  if (journaled) (void)platform::removeFile(journalPath_);
}
