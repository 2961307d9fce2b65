// The handle itself: binding a path, the reading block it keeps, opening what reading a path
// reads (the run's pending version, an own file's trusted links) and closing. Reading lines
// is in line_file_read.cpp, the presence probe in line_file_probe.cpp, writing through a
// temporary file in line_file_write.cpp.
#include "files/line_file.hpp"

#include <cerrno>
#include <new>

#include "files/file_error.hpp"

namespace {

constexpr std::align_val_t kBlockAlignment{4096};

}  // namespace

BlockPool::~BlockPool() {
  for (std::size_t i = 0; i < count_; ++i) release(blocks_[i]);
  count_ = 0;
}

char* BlockPool::allocate(std::size_t size) {
  return static_cast<char*>(::operator new[](size, kBlockAlignment));
}

void BlockPool::release(char* block) { ::operator delete[](block, kBlockAlignment); }

char* BlockPool::take(std::size_t size) {
  if (count_ > 0) return blocks_[--count_];
  return allocate(size);
}

void BlockPool::give(char* block) {
  if (count_ < kMax) {
    blocks_[count_++] = block;
  } else {
    release(block);
  }
}

void LineFile::BlockDelete::operator()(char* block) const {
  if (pool) {
    pool->give(block);
  } else {
    BlockPool::release(block);
  }
}

void LineFile::takeBlockIfNone() {
  if (buffer_) return;
  BlockPool* pool = buffer_.get_deleter().pool;
  buffer_.reset(pool ? pool->take(kBlockSize) : BlockPool::allocate(kBlockSize));
}

LineFile::~LineFile() {
  if (mode_ == Mode::kWriting) {
    abandonWrite();
  } else if (fd_ != platform::kNoFile) {
    (void)platform::closeFile(fd_);
  }
  dropChecked();
}

std::string_view wholePath(std::string_view path) {
  const std::size_t last = path.find_last_not_of(" \t");
  return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

void LineFile::bind(std::string_view path) {
  dropChecked();
  knownTarget_.reset();
  path_.assign(wholePath(path));
  ownFile_ = false;
  unlinked_ = false;
  pending_ = nullptr;
}

void LineFile::bindUnlinked(std::string_view path) {
  bind(path);
  unlinked_ = true;
}

void LineFile::bindOwnFile(std::string_view name, PendingVersions* pending) {
  bind(name);
  ownFile_ = true;
  pending_ = pending;
}

bool LineFile::pathUsable() const {
  return !path_.empty() && path_.find('\0') == std::string::npos;
}

int LineFile::openPathForReading(platform::FileHandle& file, platform::FileFacts& facts) {
  knownTarget_.reset();
  // Only the program's own files, and the files their links lead to, are written by a run:
  // the host's files it reads as they stand, without asking the pending writes.
  if (unlinked_) return platform::openForReading(path_, file, facts, false);
  const PendingVersions* pending = pending_;
  const bool anyPending = pending && !pending->empty();
  if (anyPending) {
    if (const std::string* version = pending->find(path_)) {
      return platform::openForReading(*version, file, facts);
    }
  }
  // Not following a link tells, at no cost, that the path is its own write target. Only an
  // own file is ever written, so only its target is noted.
  const int error = platform::openForReading(path_, file, facts, false);
  if (ownFile_ && (error == 0 || error == ENOENT)) {
    knownTarget_.emplace();
    knownTarget_->path = path_;
    knownTarget_->exists = error == 0;
    if (error == 0) knownTarget_->facts = facts;
    return error;
  }
  if (error != ELOOP) return error;
  if (ownFile_) return openOwnLinkForReading(anyPending ? pending : nullptr, file, facts);
  return platform::openForReading(path_, file, facts);
}

int LineFile::openOwnLinkForReading(const PendingVersions* pending, platform::FileHandle& file,
                                    platform::FileFacts& facts) {
  // The walk that finds what writing the path replaces is the one that judges its links;
  // what is then opened, never through a link, must be the file the walk found. A link or
  // another file in its place means that someone changed the entry in between: the walk is
  // made again, and an entry that keeps changing is refused.
  constexpr int kWalks = 3;
  for (int walk = 0; walk < kWalks; ++walk) {
    const platform::WriteTarget target = platform::findWriteTarget(path_);
    if (target.untrustedLink) throw untrustedLinkError(path_, target.path, target.linkOwner);
    if (pending) {
      if (const std::string* version = pending->find(target.path)) {
        return platform::openForReading(*version, file, facts);
      }
    }
    // A descriptor of ours, or a link the walk could not get past, only the system follows.
    const bool followLink = target.descriptor || target.unresolvedLink;
    const int error = platform::openForReading(target.path, file, facts, followLink);
    if (error == ENOENT && !target.exists) {
      knownTarget_ = target;
      return error;
    }
    if (error == 0 && (followLink || (target.exists && platform::sameFile(facts, target.facts)))) {
      knownTarget_ = target;
      return 0;
    }
    if (error == 0) {
      (void)platform::closeFile(file);
      file = platform::kNoFile;
    } else if (error != ELOOP && error != ENOENT) {
      return error;
    }
  }
  throw FileError(EACCES, "cannot read", path_, "it changed while it was opened");
}

void LineFile::close() {
  if (mode_ == Mode::kReading) {
    closeReading();
  } else if (mode_ == Mode::kWriting) {
    finishWriting();
  }
}
