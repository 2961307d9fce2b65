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

void LineFile::closeReading() {
  const int error = platform::closeFile(fd_);
  fd_ = platform::kNoFile;
  mode_ = Mode::kBound;
  position_ = filled_ = 0;
  // Guarded like every other operation: the system refusing a close is a failing disk.
  if (error != 0) throw systemError(error, "cannot close", path_);
}
