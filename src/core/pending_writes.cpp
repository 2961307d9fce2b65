#include "core/pending_writes.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/file_error.hpp"

namespace {

PendingWrites* activeSet = nullptr;

// "dir/name" -> "dir/", "name" -> ".".
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

PendingWrites::PendingWrites() {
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
  // The files made in one directory lie on its file system: the first one noted there
  // stands for the others.
  const std::string directory = directoryOf(temporary);
  if (std::find(notedDirectories_.begin(), notedDirectories_.end(), directory) !=
      notedDirectories_.end()) {
    return 0;
  }
  if (const int error = flush_.note(file, shownPath)) return error;
  notedDirectories_.push_back(directory);
  return 0;
}

void PendingWrites::add(const std::string& target, const std::string& temporary,
                        const std::string& shownPath) {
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
  return standing == current_.end() ? nullptr : &entries_[standing->second].temporary;
}

void PendingWrites::dropFrom(std::size_t first) {
  for (std::size_t i = first; i < entries_.size(); ++i) {
    if (!entries_[i].superseded) (void)platform::removeFile(entries_[i].temporary);
  }
  entries_.resize(std::min(first, entries_.size()));
  if (entries_.empty()) current_.clear();
}

void PendingWrites::commit() {
  if (entries_.empty()) return;
  std::string failedPath;
  notedDirectories_.clear();  // the flush forgets what it kept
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
