/*
 * Keeps finished temporary files in a list in order of arrival, with a map from each target to the
 * index of its latest entry, and renames them over their targets at commit. For a file whose data
 * the commit must flush, noteWritten comes first, while the handle is still open, and add follows
 * once it is closed. Superseded entries stay in the list as markers, because removing them would
 * shift the indexes held in the map. The destructor and the failure paths go through dropFrom,
 * which deletes what still waits.
 */
#include "core/pending_writes.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/file_error.hpp"

namespace {

PendingWrites* activeSet = nullptr;

// "dir/name" -> "dir/", "name" -> ".".
std::string directoryOf(const std::string& path) {
  for (std::size_t end = path.size(); end > 0; --end) {
    if (platform::isPathSeparator(path[end - 1])) return path.substr(0, end);
  }
  return ".";
}

}  // namespace

PendingWrites::PendingWrites() {
  // The check precedes the assignment, and a constructor that throws runs no destructor, so a
  // refused second set leaves the first one registered.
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
  // Stores the index the new entry is about to get, unless the target is known. Adding A, B, A
  // finds index 0 for the second A, marks entry 0 superseded and points the map at 2.
  const auto [standing, isNew] = current_.try_emplace(target, entries_.size());
  if (!isNew) {
    Entry& earlier = entries_[standing->second];
    (void)platform::removeFile(earlier.temporary);
    earlier.superseded = true;
    standing->second = entries_.size();
  }
  entries_.push_back(Entry{target, temporary, shownPath});
}

const std::string* PendingWrites::find(const std::string& target) const {
  const auto standing = current_.find(target);
  // The pointer leads into entries_, so a later add() or commit() can invalidate it.
  return standing == current_.end() ? nullptr : &entries_[standing->second].temporary;
}

void PendingWrites::dropFrom(std::size_t first) {
  for (std::size_t i = first; i < entries_.size(); ++i) {
    if (!entries_[i].superseded) (void)platform::removeFile(entries_[i].temporary);
  }
  entries_.resize(std::min(first, entries_.size()));
  // After a partial drop the map still holds indexes past the end; commit() therefore clears it
  // itself.
  if (entries_.empty()) current_.clear();
}

void PendingWrites::commit() {
  if (entries_.empty()) return;
  std::string failedPath;
  if (const int error = flush_.flush(failedPath)) {
    // Renaming data that may not be on the disk could leave an empty file after a power cut
    // where the old one stood: every file stays as it was.
    dropFrom(0);
    throw systemError(error, "cannot flush", failedPath);
  }
  std::vector<std::string> directories;
  std::size_t renamed = 0;
  int renameError = 0;
  for (; renamed < entries_.size(); ++renamed) {
    const Entry& entry = entries_[renamed];
    if (entry.superseded) continue;
    renameError = platform::replaceFile(entry.temporary, entry.target);
    if (renameError != 0) break;
    const std::string directory = directoryOf(entry.target);
    if (std::find(directories.begin(), directories.end(), directory) == directories.end()) {
      directories.push_back(directory);
    }
  }
  std::string failedRename;
  if (renameError != 0) failedRename = entries_[renamed].shownPath;
  // Entries before `renamed` are already in place and keep their files. If entry 1 of 3 fails, the
  // temporaries of 1 and 2 go; after full success `renamed` equals the size and nothing is
  // removed.
  dropFrom(renamed);
  entries_.clear();
  current_.clear();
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
  if (directoryError != 0) throw systemError(directoryError, "cannot flush", failedDirectory);
}
