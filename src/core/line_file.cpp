#include "core/line_file.hpp"

#include <bit>
#include <cerrno>
#include <cstring>
#include <new>

#include "core/byte_search.hpp"
#include "core/file_error.hpp"
#include "core/numbers.hpp"
#include "core/pending_writes.hpp"

namespace {

constexpr std::size_t kBlockSize = 128 * 1024;
constexpr std::align_val_t kBlockAlignment{4096};
constexpr char kCtrlZ = 26;
constexpr char kCr = 13;
constexpr char kLf = 10;
// Only the first 32 characters of a number's run are converted.
constexpr std::size_t kNumberRunLength = 32;

// First CR, LF or Ctrl-Z in [begin, end), or end. Sixteen bytes a step where the processor
// compares them at once: a file with one kind of line end must not cost a search of the
// whole block per line for the other kind.
const char* findLineStop(const char* begin, const char* end) {
  const char* scan = begin;
  if constexpr (kByteMaskWidth > 0) {
    for (; end - scan >= kByteMaskWidth; scan += kByteMaskWidth) {
      const unsigned stops =
          byteMask16(scan, kCr) | byteMask16(scan, kLf) | byteMask16(scan, kCtrlZ);
      if (stops != 0) return scan + std::countr_zero(stops);
    }
  }
  for (; scan < end; ++scan) {
    if (*scan == kCr || *scan == kLf || *scan == kCtrlZ) return scan;
  }
  return end;
}

bool isLineEnd(char c) { return c == kCr || c == kLf; }

// The start of the line whose `column` is at `at`, when a line of the region starts there:
// no line end between it and `at`, and a line end (or the region's start) right before it.
const char* lineStartingAt(const char* regionStart, const char* at, std::size_t column) {
  if (static_cast<std::size_t>(at - regionStart) < column) return nullptr;
  const char* line = at - column;
  if (line != regionStart && !isLineEnd(line[-1])) return nullptr;
  for (const char* scan = line; scan < at; ++scan) {
    if (isLineEnd(*scan)) return nullptr;
  }
  return line;
}

}  // namespace

namespace line_file_detail {

const char* wholeLinesEnd(const char* begin, const char* end) {
  const char* scan = end;
  if constexpr (kByteMaskWidth > 0) {
    for (; scan - begin >= kByteMaskWidth; scan -= kByteMaskWidth) {
      const unsigned ends =
          byteMask16(scan - kByteMaskWidth, kCr) | byteMask16(scan - kByteMaskWidth, kLf);
      if (ends != 0) return scan - kByteMaskWidth + (std::bit_width(ends));
    }
  }
  for (; scan > begin; --scan) {
    if (isLineEnd(scan[-1])) return scan;
  }
  return begin;
}

const char* nextLineWith(const char* regionStart, const char*& scan, const char* regionEnd,
                         std::string_view pattern, std::size_t column, std::size_t& length) {
  const std::size_t size = pattern.size();
  for (const char* at = scan;; ++at) {
    // Where the first and last characters stand, or a Ctrl-Z: the whole pattern, then the
    // line around it.
    at = findPair(at, regionEnd, pattern.front(), size - 1, pattern.back(), kCtrlZ);
    if (at == regionEnd) break;
    if (*at == kCtrlZ) {
      scan = at;
      return nullptr;
    }
    if (std::memcmp(at, pattern.data(), size) != 0) continue;
    const char* line = lineStartingAt(regionStart, at, column);
    if (!line) continue;
    // The line ends at its CR or LF, or at a Ctrl-Z that ends the file within it.
    const char* end = findLineStop(at + size, regionEnd);
    length = std::min(static_cast<std::size_t>(end - line), ShortText::kMaxLength);
    scan = end;
    return line;
  }
  scan = regionEnd;
  return nullptr;
}

}  // namespace line_file_detail

namespace {

// Blocks of closed files, kept for the next file: a run opens several files per conference,
// and a fresh block each time would cost the system calls of mapping and unmapping it.
struct SpareBlocks {
  static constexpr std::size_t kMax = 4;
  char* blocks[kMax] = {};
  std::size_t count = 0;
  ~SpareBlocks() {
    for (std::size_t i = 0; i < count; ++i) ::operator delete[](blocks[i], kBlockAlignment);
    count = 0;
    gone = true;
  }
  static inline bool gone = false;  // after the process's static objects are destroyed
};

SpareBlocks& spareBlocks() {
  static SpareBlocks spare;
  return spare;
}

char* takeBlock() {
  SpareBlocks& spare = spareBlocks();
  if (spare.count > 0) return spare.blocks[--spare.count];
  return static_cast<char*>(::operator new[](kBlockSize, kBlockAlignment));
}

}  // namespace

void LineFile::BlockDelete::operator()(char* block) const {
  if (!SpareBlocks::gone) {
    SpareBlocks& spare = spareBlocks();
    if (spare.count < SpareBlocks::kMax) {
      spare.blocks[spare.count++] = block;
      return;
    }
  }
  ::operator delete[](block, kBlockAlignment);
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
}

void LineFile::bindOwnFile(std::string_view name) {
  bind(name);
  ownFile_ = true;
}

bool LineFile::pathUsable() const {
  return !path_.empty() && path_.find('\0') == std::string::npos;
}

void LineFile::dropChecked() {
  if (checked_ != platform::kNoFile) (void)platform::closeFile(checked_);
  checked_ = platform::kNoFile;
}

int LineFile::openPathForReading(platform::FileHandle& file, platform::FileFacts& facts) {
  knownTarget_.reset();
  const PendingWrites* pending = PendingWrites::active();
  const bool anyPending = pending && !pending->empty();
  if (anyPending) {
    if (const std::string* version = pending->find(path_)) {
      return platform::openForReading(*version, file, facts);
    }
  }
  // Not following a link tells, at no cost, that the path is its own write target.
  const int error = platform::openForReading(path_, file, facts, false);
  if (error == 0 || error == ENOENT) {
    knownTarget_.emplace();
    knownTarget_->path = path_;
    knownTarget_->exists = error == 0;
    if (error == 0) knownTarget_->facts = facts;
    return error;
  }
  if (error != ELOOP) return error;
  if (ownFile_) return openOwnLinkForReading(anyPending ? pending : nullptr, file, facts);
  // A symbolic link: the file it leads to may have a pending version.
  if (anyPending) {
    if (const std::string* version = pending->find(platform::findWriteTarget(path_).path)) {
      return platform::openForReading(*version, file, facts);
    }
  }
  return platform::openForReading(path_, file, facts);
}

int LineFile::openOwnLinkForReading(const PendingWrites* pending, platform::FileHandle& file,
                                    platform::FileFacts& facts) {
  // The walk that finds what writing the path replaces is the one that judges its links.
  const platform::WriteTarget target = platform::findWriteTarget(path_);
  if (target.untrustedLink) throw untrustedLinkError(path_, target.path, target.linkOwner);
  if (pending) {
    if (const std::string* version = pending->find(target.path)) {
      return platform::openForReading(*version, file, facts);
    }
  }
  // The file the trusted links lead to, and no link put in its place since; a descriptor,
  // or a link the walk could not get past (one that leads nowhere, on Windows), is left to
  // the system to follow.
  const bool followLink = target.descriptor || target.path == path_;
  const int error = platform::openForReading(target.path, file, facts, followLink);
  if (error == 0 || error == ENOENT) knownTarget_ = target;
  return error;
}

std::string Presence::describe() const {
  switch (state) {
    case State::kPresent:
      return "present";
    case State::kMissing:
      return "missing";
    case State::kNotRegular:
      return "not a regular file";
    case State::kUnreadable:
      break;
  }
  return std::string("unreadable (") + std::strerror(error) + ")";
}

Presence LineFile::check() {
  Presence presence;
  dropChecked();
  if (!pathUsable()) return presence;
  const int savedErrno = errno;
  // Opening never waits, so that probing a pipe with no writer cannot hang the run.
  platform::FileHandle file = platform::kNoFile;
  platform::FileFacts facts;
  const int openError = openPathForReading(file, facts);
  if (openError == 0) {
    if (facts.kind == platform::Kind::kRegular) {
      presence.state = Presence::State::kPresent;
    } else {
      presence.state = Presence::State::kNotRegular;
      presence.directory = facts.kind == platform::Kind::kDirectory;
    }
    // A present file stays open for the openRead that follows the check.
    if (presence.present() && mode_ == Mode::kBound) {
      checked_ = file;
      checkedFacts_ = facts;
    } else {
      (void)platform::closeFile(file);
    }
  } else if (openError != ENOENT && openError != ENOTDIR && openError != ENAMETOOLONG) {
    presence.state = Presence::State::kUnreadable;
    presence.error = openError;
  }
  errno = savedErrno;
  return presence;
}

void LineFile::openRead() {
  if (mode_ != Mode::kBound) close();
  if (!pathUsable()) throw systemError(ENOENT, "cannot open", path_);
  platform::FileHandle file = checked_;
  platform::FileFacts facts = checkedFacts_;
  checked_ = platform::kNoFile;
  // Opened without waiting, so that a pipe with no writer reads as empty instead of holding
  // the run forever; reads then block as usual.
  if (file == platform::kNoFile) {
    if (const int error = openPathForReading(file, facts)) {
      throw systemError(error, "cannot open", path_);
    }
  }
  if (!buffer_) buffer_.reset(takeBlock());
  fd_ = file;
  mode_ = Mode::kReading;
  position_ = 0;
  filled_ = 0;
  physicalEnd_ = false;
  // The size of a regular file tells where it ends (0 for the files of /proc and /sys, which
  // are read to the end instead).
  endAt_ = facts.kind == platform::Kind::kRegular ? facts.size : 0;
  readSoFar_ = 0;
  lineEnds_ = 0;
  numberLine_ = 0;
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
    // Never in place: a file emptied and half rewritten is worse than no new version.
    std::string temporary;
    if (const int error = platform::createTemporaryBeside(target, file, temporary)) {
      throw systemError(error, "cannot create", path_);
    }
    temporaryPath_ = temporary;
    targetPath_ = target.path;
  }
  if (!buffer_) buffer_.reset(takeBlock());
  fd_ = file;
  mode_ = Mode::kWriting;
  position_ = 0;
}

bool LineFile::fill() {
  if (physicalEnd_) return false;
  std::size_t count = 0;
  if (const int error = platform::readSome(fd_, buffer_.get(), kBlockSize, count)) {
    throw systemError(error, "cannot read", path_);
  }
  position_ = 0;
  filled_ = count;
  readSoFar_ += count;
  // Past the size it had when opened, a file is at its end: no read is spent on finding it.
  if (count == 0 || (endAt_ > 0 && readSoFar_ >= endAt_)) physicalEnd_ = true;
  return count > 0;
}

int LineFile::peekByte() {
  if (position_ == filled_ && !fill()) return -1;
  return static_cast<unsigned char>(buffer_[position_]);
}

bool LineFile::atEnd() {
  const int next = peekByte();
  return next < 0 || next == kCtrlZ;
}

ShortText LineFile::readLine() {
  ShortText line;
  for (;;) {
    if (position_ == filled_ && !fill()) return line;
    const char* begin = buffer_.get() + position_;
    const char* end = buffer_.get() + filled_;
    const char* stop = findLineStop(begin, end);
    line.append(std::string_view(begin, static_cast<std::size_t>(stop - begin)));
    position_ = static_cast<std::size_t>(stop - buffer_.get());
    if (stop == end) continue;         // the line goes on in the next block
    if (*stop == kCtrlZ) return line;  // the Ctrl-Z stays: nothing is read past it
    ++position_;                       // the CR or the LF
    ++lineEnds_;
    if (*stop == kCr && peekByte() == kLf) ++position_;
    return line;
  }
}

std::string_view LineFile::readLineView() {
  if (position_ == filled_ && !fill()) return {};
  const char* begin = buffer_.get() + position_;
  const char* end = buffer_.get() + filled_;
  const char* stop = findLineStop(begin, end);
  const auto length = std::min(static_cast<std::size_t>(stop - begin), ShortText::kMaxLength);
  // The common cases, with no copy: a whole line and the byte after its CR in this block,
  // a line ended by a lone LF, or a line that ends at a Ctrl-Z.
  if (stop + 1 < end && *stop == kCr) {
    position_ = static_cast<std::size_t>(stop + 1 - buffer_.get());
    if (buffer_[position_] == kLf) ++position_;
    ++lineEnds_;
    return std::string_view(begin, length);
  }
  if (stop < end && *stop == kLf) {
    position_ = static_cast<std::size_t>(stop + 1 - buffer_.get());
    ++lineEnds_;
    return std::string_view(begin, length);
  }
  if (stop < end && *stop == kCtrlZ) {
    position_ = static_cast<std::size_t>(stop - buffer_.get());
    return std::string_view(begin, length);
  }
  spill_ = readLine();
  return spill_.view();
}

bool LineFile::holdsExactly(std::string_view bytes) {
  if (mode_ != Mode::kReading) return false;
  if (readSoFar_ == 0) (void)peekByte();  // nothing read yet: the first block
  // The block is the whole file when it is the first and the file's size said it ended there.
  if (!physicalEnd_ || readSoFar_ != filled_) return false;
  return std::string_view(buffer_.get(), filled_) == bytes;
}

void LineFile::skipRestOfLine() { (void)readLine(); }

void LineFile::skipBlanks() {
  // A CR, an LF alone and a CR LF each end one line.
  bool afterCr = false;
  for (int next = peekByte(); next >= 0 && next <= 32 && next != kCtrlZ; next = peekByte()) {
    if (next == kCr || (next == kLf && !afterCr)) ++lineEnds_;
    afterCr = next == kCr;
    ++position_;
  }
}

std::int32_t LineFile::readNumber() {
  skipBlanks();
  int next = peekByte();
  if (next < 0 || next == kCtrlZ) return 0;
  numberLine_ = lineEnds_ + 1;
  ShortText run;
  for (; next > 32; next = peekByte()) {
    if (run.size() < kNumberRunLength) run += static_cast<char>(next);
    ++position_;
  }
  skipRestOfLine();
  const std::optional<std::int32_t> value = parseInteger(run.view());
  if (!value) throw invalidNumberError(path_, run.view(), numberLine_);
  return *value;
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
  temporaryPath_.clear();
  targetPath_.clear();
  position_ = 0;
  mode_ = Mode::kBound;
}

void LineFile::failWriting(const FileError& error) {
  abandonWrite();
  throw error;
}

void LineFile::close() {
  if (mode_ == Mode::kReading) {
    const int error = platform::closeFile(fd_);
    fd_ = platform::kNoFile;
    mode_ = Mode::kBound;
    position_ = filled_ = 0;
    // Guarded like every other operation: the system refusing a close is a failing disk.
    if (error != 0) throw systemError(error, "cannot close", path_);
    return;
  }
  if (mode_ != Mode::kWriting) return;
  flush();
  PendingWrites* pending = temporaryPath_.empty() ? nullptr : PendingWrites::active();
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
  temporaryPath_.clear();
  targetPath_.clear();
  mode_ = Mode::kBound;
}
