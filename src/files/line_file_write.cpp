// Writing a LineFile: never in place for a regular file, but into a temporary file beside
// its target that only a whole write puts in place, at the run's commit or, outside a run,
// at close(); devices and pipes are written in place.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "files/file_error.hpp"
#include "files/line_file.hpp"
#include "text/numbers.hpp"
#include "text/path_parts.hpp"

namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;

}  // namespace

FileError LineFile::replaceError(const platform::WriteTarget& target, int error) const {
  return FileError(platform::isDiskFull(error) ? FileError::kDiskFull : error, "cannot replace",
                   path_, platform::replaceRefusal(target, error));
}

std::optional<FileError> LineFile::writeProblem(std::vector<std::string>* takesNewFiles) {
  if (mode_ == Mode::kWriting) return std::nullopt;
  if (!pathUsable()) return systemError(ENOENT, "cannot create", path_);
  // What reading the path found of it is judged where it is kept, without a copy.
  std::optional<platform::WriteTarget> looked;
  const platform::WriteTarget& target =
      knownTarget_ ? *knownTarget_ : looked.emplace(platform::findWriteTarget(path_));
  if (target.untrustedLink) return untrustedLinkError(path_, target.path, target.linkOwner);
  // A device, a pipe or a descriptor is written in place, as its open tells.
  if (target.descriptor || (target.exists && target.facts.kind != platform::Kind::kRegular)) {
    return std::nullopt;
  }
  if (const int error = platform::mayReplace(target)) return replaceError(target, error);
  const std::string_view directory = directoryPart(target.path);
  if (takesNewFiles &&
      std::find(takesNewFiles->begin(), takesNewFiles->end(), directory) != takesNewFiles->end()) {
    return std::nullopt;
  }
  if (const int error = platform::mayCreateIn(std::string(directory))) {
    return systemError(error, "cannot create", path_);
  }
  if (takesNewFiles) takesNewFiles->emplace_back(directory);
  return std::nullopt;
}

void LineFile::openWrite() {
  if (mode_ != Mode::kBound) close();
  dropChecked();
  if (!pathUsable()) throw systemError(ENOENT, "cannot create", path_);
  // What reading this path found of it is what writing it replaces: no second look.
  const platform::WriteTarget target =
      knownTarget_ ? *knownTarget_ : platform::findWriteTarget(path_);
  knownTarget_.reset();
  if (target.untrustedLink) throw untrustedLinkError(path_, target.path, target.linkOwner);
  platform::FileHandle file = platform::kNoFile;
  if (target.descriptor || (target.exists && target.facts.kind != platform::Kind::kRegular)) {
    // A device, a pipe or one of our own descriptors is never replaced: write into it.
    if (const int error = platform::openInPlace(target.path, file)) {
      throw systemError(error, "cannot create", path_);
    }
  } else {
    // Never in place: a file emptied and half rewritten is worse than no new version. The
    // name goes straight into the member, whose room a file written before has left.
    if (const int error = platform::mayReplace(target)) throw replaceError(target, error);
    takeNameRoom();
    if (const int error = platform::createTemporaryBeside(
            target, pending_ ? &pending_->identity() : nullptr, file, temporaryPath_)) {
      temporaryPath_.clear();
      throw systemError(error, "cannot create", path_);
    }
    targetPath_ = target.path;
  }
  takeBlockIfNone();
  fd_ = file;
  mode_ = Mode::kWriting;
  position_ = 0;
}

void LineFile::writeBytes(const char* data, std::size_t size) {
  while (size > 0) {
    if (position_ == kBlockSize) flush();
    const std::size_t room = std::min(size, kBlockSize - position_);
    std::memcpy(buffer_.get() + position_, data, room);
    position_ += room;
    data += room;
    size -= room;
  }
}

void LineFile::flush() {
  std::size_t done = 0;
  while (done < position_) {
    std::size_t count = 0;
    const int error = platform::writeSome(fd_, buffer_.get() + done, position_ - done, count);
    if (error != 0) failWriting(systemError(error, "cannot write", path_));
    if (count == 0) failWriting(shortWriteError(path_));
    done += count;
  }
  position_ = 0;
}

void LineFile::writeText(std::string_view text) { writeBytes(text.data(), text.size()); }

void LineFile::writeLine(std::string_view text) {
  writeText(text);
  writeLine();
}

void LineFile::writeLine() {
  static constexpr char kLineEnd[] = {kCr, kLf};
  writeBytes(kLineEnd, sizeof kLineEnd);
}

void LineFile::writeNumber(std::int32_t n) { writeText(numberText(n).view()); }

void LineFile::abandonWrite() {
  if (fd_ != platform::kNoFile) (void)platform::closeFile(fd_);
  if (!temporaryPath_.empty()) (void)platform::removeFile(temporaryPath_);
  fd_ = platform::kNoFile;
  giveNameRoom();
  targetPath_.clear();
  position_ = 0;
  mode_ = Mode::kBound;
}

void LineFile::failWriting(const FileError& error) {
  abandonWrite();
  throw error;
}

void LineFile::finishWriting() {
  flush();
  PendingVersions* pending = temporaryPath_.empty() ? nullptr : pending_;
  if (pending) {
    if (const int error = pending->noteWritten(fd_, temporaryPath_, path_)) {
      failWriting(systemError(error, "cannot write", path_));
    }
  }
  const int closeError = platform::closeFile(fd_);
  fd_ = platform::kNoFile;
  if (closeError != 0) failWriting(systemError(closeError, "cannot write", path_));
  if (pending) {
    pending->add(targetPath_, temporaryPath_, path_);
  } else if (!temporaryPath_.empty()) {
    if (const int error = platform::replaceFile(temporaryPath_, targetPath_)) {
      failWriting(systemError(error, "cannot replace", path_));
    }
  }
  giveNameRoom();
  targetPath_.clear();
  mode_ = Mode::kBound;
}

void LineFile::takeNameRoom() {
  BlockPool* pool = buffer_.get_deleter().pool;
  // A string with no room of its own beyond a short one's takes the kept room.
  if (pool && temporaryPath_.capacity() <= std::string().capacity()) {
    temporaryPath_ = pool->takeNameRoom();
  }
}

void LineFile::giveNameRoom() {
  temporaryPath_.clear();
  if (BlockPool* pool = buffer_.get_deleter().pool) pool->giveNameRoom(std::move(temporaryPath_));
  temporaryPath_.clear();  // what a move leaves is valid, but not said to be empty
}
