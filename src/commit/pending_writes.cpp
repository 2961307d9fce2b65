#include "commit/pending_writes.hpp"

#include <algorithm>
#include <stdexcept>

#include "commit/commit_journal.hpp"
#include "commit/renames.hpp"
#include "files/file_error.hpp"
#include "text/path_parts.hpp"

namespace {

// The targets of a commit's renames, each held from before the first rename until its own
// (see platform::holdForReplacing).
struct TargetHolds {
  explicit TargetHolds(std::size_t count) : files(count, platform::kNoFile) {}
  TargetHolds(const TargetHolds&) = delete;
  TargetHolds& operator=(const TargetHolds&) = delete;
  ~TargetHolds() {
    for (std::size_t i = 0; i < files.size(); ++i) release(i);
  }
  void release(std::size_t i) {
    if (files[i] != platform::kNoFile) (void)platform::closeFile(files[i]);
    files[i] = platform::kNoFile;
  }
  std::vector<platform::FileHandle> files;
};

}  // namespace

PendingWrites::PendingWrites(std::string journalPath)
    : journalPath_(std::move(journalPath)), identity_(platform::readProcessIdentity()) {}

PendingWrites::~PendingWrites() { dropFrom(0); }

int PendingWrites::noteWritten(platform::FileHandle file, const std::string& temporary,
                               const std::string& shownPath) {
  return flush_.note(file, directoryOf(temporary), shownPath);
}

const char* PendingWrites::PathTexts::keep(std::string_view a, std::string_view b,
                                           std::string_view c) {
  const std::size_t size = a.size() + b.size() + c.size();
  if (size > size_ - used_) {
    size_ = std::max(size, kChunk);
    chunks_.push_back(std::make_unique<char[]>(size_));
    used_ = 0;
  }
  char* at = chunks_.back().get() + used_;
  used_ += size;
  char* end = std::copy(a.begin(), a.end(), at);
  end = std::copy(b.begin(), b.end(), end);
  std::copy(c.begin(), c.end(), end);
  return at;
}

void PendingWrites::add(const std::string& target, const std::string& temporary,
                        const std::string& shownPath) {
  constexpr std::size_t kLongest = UINT16_MAX;
  if (target.size() > kLongest || temporary.size() > kLongest || shownPath.size() > kLongest) {
    throw std::length_error("a path of more than 65535 bytes");
  }
  Entry entry;
  entry.paths = texts_.keep(target, temporary, shownPath);
  entry.targetSize = static_cast<std::uint16_t>(target.size());
  entry.temporarySize = static_cast<std::uint16_t>(temporary.size());
  entry.shownSize = static_cast<std::uint16_t>(shownPath.size());
  const auto [standing, isNew] = current_.try_emplace(entry.target(), entries_.size());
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
  entries_.push_back(entry);
}

const std::string* PendingWrites::find(const std::string& target) const {
  const auto standing = current_.find(target);
  if (standing == current_.end()) return nullptr;
  found_.assign(entries_[standing->second].temporary());
  return &found_;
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
    current_[entries_[index].target()] = index;
  }
  supersededKept_.clear();
}

void PendingWrites::removeFileOf(Entry& entry) {
  if (entry.fileRemoved) return;
  (void)platform::removeFile(std::string(entry.temporary()));
  entry.fileRemoved = true;
}

void PendingWrites::dropFrom(std::size_t first) {
  for (std::size_t i = first; i < entries_.size(); ++i) {
    removeFileOf(entries_[i]);
    if (!entries_[i].superseded) current_.erase(entries_[i].target());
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
  platform::WriteTarget target;
  target.path = journalPath_;
  platform::FileHandle file = platform::kNoFile;
  std::string temporary;
  if (const int error = platform::createTemporaryBeside(target, &identity_, file, temporary)) {
    throw systemError(error, "cannot create", journalPath_);
  }
  // Written a block at a time as it is made: the journal of a large board's run is megabytes.
  constexpr std::size_t kBlock = 64 * 1024;
  std::string text;
  text.reserve(kBlock + 1024);
  int error = 0;
  std::uint64_t journalSize = 0;
  const auto writeText = [&] {
    journalSize += text.size();
    // The next run reads no longer journal: such a commit is not started.
    if (journalSize > kLargestJournal) {
      error = EFBIG;
      text.clear();
      return;
    }
    if (error == 0) error = platform::writeAll(file, text);
    text.clear();
  };
  appendJournalStart(text);
  for (const std::size_t index : renames) {
    appendJournalRename(text, entries_[index].temporary(), entries_[index].target());
    if (text.size() >= kBlock) writeText();
  }
  appendJournalEnd(text, renames.size());
  writeText();
  if (error == 0) error = flush_.note(file, directoryOf(temporary), journalPath_);
  const int closeError = platform::closeFile(file);
  if (error == 0) error = closeError;
  if (error != 0) {
    (void)platform::removeFile(temporary);
    if (error == EFBIG && journalSize > kLargestJournal) {
      throw FileError(EFBIG, "cannot write", journalPath_,
                      "the journal of " + std::to_string(renames.size()) +
                          " renames would be larger than " + std::to_string(kLargestJournal) +
                          " bytes");
    }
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
  // A target that another program holds so that it cannot be replaced stops the commit
  // before anything is put in place, rather than among its renames.
  TargetHolds holds(renames.size());
  for (std::size_t i = 0; i < renames.size(); ++i) {
    const Entry& entry = entries_[renames[i]];
    std::string holder;
    if (const int error = platform::holdForReplacing(entry.target(), holds.files[i], holder)) {
      for (std::size_t held = 0; held < i; ++held) holds.release(held);
      dropFrom(0);
      throw FileError(error, "cannot replace", std::string(entry.shownPath()),
                      holder.empty() ? "another program holds it" : "held by " + holder);
    }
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
  // The renames that were made are made durable also when a later one failed.
  const RenamesMade made = makeRenames(
      renames.size(),
      [&](std::size_t i) {
        const Entry& entry = entries_[renames[i]];
        return RenameStep{entry.temporary(), entry.target()};
      },
      [&](std::size_t i) { holds.release(i); });
  std::string failedRename;
  if (made.renameError != 0) {
    failedRename = entries_[renames[made.made]].shownPath();
    // The journal names the rest: they stay for the next run, which puts them in place.
    if (!journaled) dropFrom(renames[made.made]);
  }
  forgetAll();
  if (made.renameError != 0) throw systemError(made.renameError, "cannot replace", failedRename);
  // Renames that may not be on the disk keep their journal, which the next run finds done.
  if (made.flushError != 0) {
    throw systemError(made.flushError, "cannot flush", made.failedDirectory);
  }
  if (journaled) (void)platform::removeFile(journalPath_);
}
