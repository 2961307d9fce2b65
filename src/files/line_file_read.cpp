// Reading a LineFile: its blocks, its lines with their three kinds of line end and the
// Ctrl-Z that ends a file, its numbers, and the search of a block for the lines that hold a
// pattern at a column (the date of an upload listing's entries).
#include <bit>
#include <cstring>

#include "files/file_error.hpp"
#include "files/line_file.hpp"
#include "text/byte_search.hpp"
#include "text/numbers.hpp"

namespace {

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

// The line ends in [begin, end), which starts a line: each CR, each LF, and a CR LF once.
std::int64_t countLineEnds(const char* begin, const char* end) {
  std::int64_t ends = 0;
  const char* scan = begin;
  bool afterCr = false;
  if constexpr (kByteMaskWidth > 0) {
    for (; end - scan >= 64; scan += 64) {
      const std::uint64_t crs = line_file_detail::byteMask64(scan, kCr);
      const std::uint64_t lfs = line_file_detail::byteMask64(scan, kLf);
      const std::uint64_t pairs = lfs & (crs << 1 | (afterCr ? 1 : 0));
      ends += std::popcount(crs) + std::popcount(lfs) - std::popcount(pairs);
      afterCr = (crs >> 63) != 0;
    }
  }
  for (; scan < end; ++scan) {
    if (*scan == kCr) {
      ++ends;
    } else if (*scan == kLf && !afterCr) {
      ++ends;
    }
    afterCr = *scan == kCr;
  }
  return ends;
}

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
  startReading(file, facts);
}

void LineFile::startReading(platform::FileHandle file, const platform::FileFacts& facts) {
  takeBlockIfNone();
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

int LineFile::openBytes(platform::FileFacts& facts) {
  if (mode_ != Mode::kBound) close();
  dropChecked();
  if (!pathUsable()) return ENOENT;
  platform::FileHandle file = platform::kNoFile;
  if (const int error = openPathForReading(file, facts)) return error;
  startReading(file, facts);
  return 0;
}

bool LineFile::readAllBytes(std::string& bytes) {
  const std::uint64_t size = endAt_;
  for (;;) {
    bytes.append(buffer_.get() + position_, filled_ - position_);
    position_ = filled_;
    if (!fill()) break;
  }
  // A file that grew reads past its size in its last block; one that shrank ends before it.
  if (readSoFar_ != size) return false;
  if (size == 0) return true;  // read to its end
  // Read up to its size exactly, it may still have grown behind it: one more read says.
  char next = 0;
  std::size_t count = 0;
  if (const int error = platform::readSome(fd_, &next, 1, count)) {
    throw systemError(error, "cannot read", path_);
  }
  return count == 0;
}

bool LineFile::beginText() {
  if (!fill()) return true;
  const std::string_view start(buffer_.get(), filled_);
  if (start.starts_with("\xEF\xBB\xBF")) {
    position_ = 3;
    return true;
  }
  bool utf16 = start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF");
  if (!utf16) {
    // Plain text holds no NUL; UTF-16 holds one in every character of the PC's set, and a
    // first line that is empty has one right behind its line end.
    const char* begin = buffer_.get();
    const char* end = begin + filled_;
    const char* stop = findLineStop(begin, end);
    if (stop != end && *stop != kCtrlZ) stop = std::min(stop + 2, end);
    utf16 = std::memchr(begin, 0, static_cast<std::size_t>(stop - begin)) != nullptr;
  }
  if (!utf16) return true;
  close();
  return false;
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

bool LineFile::skipLine() {
  if (atEnd()) return false;
  for (;;) {
    if (position_ == filled_ && !fill()) return true;
    const char* begin = buffer_.get() + position_;
    const char* end = buffer_.get() + filled_;
    const char* stop = findLineStop(begin, end);
    position_ = static_cast<std::size_t>(stop - buffer_.get());
    if (stop == end) continue;         // the line goes on in the next block
    if (*stop == kCtrlZ) return true;  // the Ctrl-Z stays
    ++position_;
    ++lineEnds_;
    if (*stop == kCr && peekByte() == kLf) ++position_;
    return true;
  }
}

std::int64_t LineFile::skipLines(std::int64_t count) {
  std::int64_t skipped = 0;
  while (skipped < count) {
    if (position_ == filled_ && !fill()) break;
    const char* const block = buffer_.get();
    const char* const begin = block + position_;
    const char* const end = block + filled_;
    // The rest of the block is counted whole when more lines are to be skipped than it has
    // bytes (so that all its lines go, the one that goes on into the next block too), it
    // holds no Ctrl-Z and ends in no CR (whose LF may come first in the next block). Else
    // the lines go one at a time.
    const auto size = static_cast<std::size_t>(end - begin);
    const bool whole = static_cast<std::uint64_t>(count - skipped) > size && end[-1] != kCr &&
                       !std::memchr(begin, kCtrlZ, size);
    if (!whole) {
      // One line at a time to the end of this block, which is not looked at again.
      const std::uint64_t blockRead = readSoFar_;
      do {
        if (!skipLine()) return skipped;
        ++skipped;
      } while (skipped < count && readSoFar_ == blockRead && position_ != filled_);
      continue;
    }
    const std::int64_t ends = countLineEnds(begin, end);
    // The last line end of the block, and the start of the line behind it.
    const char* last = end;
    while (last > begin && last[-1] != kCr && last[-1] != kLf) --last;
    skipped += ends;
    lineEnds_ += ends;
    position_ = static_cast<std::size_t>(last - block);
    if (last == end) continue;
    // The line that goes on into the next block.
    if (!skipLine()) break;
    ++skipped;
  }
  return skipped;
}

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
  ShortText run;
  if (!readNumberRun(run)) return 0;
  const std::optional<std::int32_t> value = parseInteger(run.view());
  if (!value) throw invalidNumberError(path_, run.view(), numberLine_);
  return *value;
}

std::int64_t LineFile::readWideNumber() {
  ShortText run;
  if (!readNumberRun(run)) return 0;
  const std::optional<std::int64_t> value = parseWideInteger(run.view());
  if (!value) throw invalidNumberError(path_, run.view(), numberLine_);
  return *value;
}

bool LineFile::readNumberRun(ShortText& run) {
  textAfterNumber_ = "";
  skipBlanks();
  int next = peekByte();
  if (next < 0 || next == kCtrlZ) return false;
  numberLine_ = lineEnds_ + 1;
  for (; next > 32; next = peekByte()) {
    if (run.size() < kNumberRunLength) run += static_cast<char>(next);
    ++position_;
  }
  std::string_view after = readLineView();
  while (!after.empty() && static_cast<unsigned char>(after.front()) <= 32) after.remove_prefix(1);
  while (!after.empty() && static_cast<unsigned char>(after.back()) <= 32) after.remove_suffix(1);
  textAfterNumber_ = after;
  return true;
}

void LineFile::closeReading() {
  const int error = platform::closeFile(fd_);
  fd_ = platform::kNoFile;
  mode_ = Mode::kBound;
  position_ = filled_ = 0;
  // Guarded like every other operation: the system refusing a close is a failing disk.
  if (error != 0) throw systemError(error, "cannot close", path_);
}
