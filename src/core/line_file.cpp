#include "core/line_file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>

#include "core/file_error.hpp"
#include "core/numbers.hpp"

namespace {

constexpr std::size_t kBlockSize = 128 * 1024;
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

// "dir/name" -> "dir/", "name" -> "".
std::string directoryPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string namePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a chain of symbolic links to the file that writing replaces, so that the link
// itself stays. A link that cannot be read ends the chain; open() then reports the problem.
std::string followLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status;
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), target, sizeof target);
    if (length <= 0) return current;
    std::string link(target, static_cast<std::size_t>(length));
    current = link[0] == '/' ? link : directoryPart(current) + link;
  }
  return current;
}

mode_t creationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

LineFile::~LineFile() {
  if (mode_ == Mode::kWriting) {
    abandonWrite();
  } else if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::string_view wholePath(std::string_view path) {
  const std::size_t last = path.find_last_not_of(" \t");
  return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

void LineFile::bind(std::string_view path) { path_.assign(wholePath(path)); }

bool LineFile::pathUsable() const {
  return !path_.empty() && path_.find('\0') == std::string::npos;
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
  if (!pathUsable()) return presence;
  const int savedErrno = errno;
  // O_NONBLOCK so that probing a pipe with no writer cannot hang the run.
  const int fd = openRetrying(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat status;
    if (::fstat(fd, &status) != 0) {
      presence.state = Presence::State::kUnreadable;
      presence.error = errno;
    } else {
      presence.state =
          S_ISREG(status.st_mode) ? Presence::State::kPresent : Presence::State::kNotRegular;
      presence.directory = S_ISDIR(status.st_mode);
    }
    ::close(fd);
  } else if (errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG) {
    presence.state = Presence::State::kUnreadable;
    presence.error = errno;
  }
  errno = savedErrno;
  return presence;
}

void LineFile::openRead() {
  if (mode_ != Mode::kBound) close();
  if (!pathUsable()) throw systemError(ENOENT, "cannot open", path_);
  // Opened without waiting, so that a pipe with no writer reads as empty instead of holding
  // the run forever; reads then block as usual.
  const int fd = openRetrying(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw systemError(errno, "cannot open", path_);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int savedErrno = errno;
    ::close(fd);
    throw systemError(savedErrno, "cannot open", path_);
  }
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
  fd_ = fd;
  mode_ = Mode::kReading;
  position_ = 0;
  filled_ = 0;
  physicalEnd_ = false;
}

void LineFile::openWrite() {
  if (mode_ != Mode::kBound) close();
  if (!pathUsable()) throw systemError(ENOENT, "cannot create", path_);
  const std::string target = followLinks(path_);
  struct stat status;
  const bool exists = ::stat(target.c_str(), &status) == 0;
  int fd = -1;
  if (exists && !S_ISREG(status.st_mode)) {
    // A device or a pipe is never replaced: write into it.
    fd = openRetrying(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) throw systemError(errno, "cannot create", path_);
  } else {
    // An existing file must be writable, as it would have to be for writing in place; this
    // fails with the same code before anything is written.
    int existingFd = -1;
    if (exists) {
      existingFd = openRetrying(target.c_str(), O_WRONLY | O_CLOEXEC);
      if (existingFd < 0) throw systemError(errno, "cannot create", path_);
    }
    std::string temporary = directoryPart(target) + "." + namePart(target) + ".XXXXXX";
    const int temporaryFd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (temporaryFd >= 0) {
      if (exists) {
        ::fchmod(temporaryFd, status.st_mode & 07777);
        if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
          // Keeps the owner where we may (as root); a failure only leaves the file ours.
          [[maybe_unused]] const int ignored = ::fchown(temporaryFd, status.st_uid, status.st_gid);
        }
        ::close(existingFd);
      } else {
        ::fchmod(temporaryFd, creationMode());
      }
      fd = temporaryFd;
      temporaryPath_ = temporary;
      targetPath_ = target;
    } else if (errno != EACCES && errno != EPERM) {
      // A full disk, say: writing in place would empty the old file or leave half a new one.
      const int savedErrno = errno;
      if (existingFd >= 0) ::close(existingFd);
      throw systemError(savedErrno, "cannot create", path_);
    } else if (existingFd >= 0) {
      // The directory takes no new file, but the file itself is writable: write in place.
      if (::ftruncate(existingFd, 0) != 0) {
        const int savedErrno = errno;
        ::close(existingFd);
        throw systemError(savedErrno, "cannot create", path_);
      }
      fd = existingFd;
    } else {
      fd = openRetrying(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0) throw systemError(errno, "cannot create", path_);
    }
  }
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
  fd_ = fd;
  mode_ = Mode::kWriting;
  position_ = 0;
}

bool LineFile::fill() {
  if (physicalEnd_) return false;
  ssize_t count;
  do {
    count = ::read(fd_, buffer_.get(), kBlockSize);
  } while (count < 0 && errno == EINTR);
  if (count < 0) throw systemError(errno, "cannot read", path_);
  position_ = 0;
  filled_ = static_cast<std::size_t>(count);
  if (count == 0) physicalEnd_ = true;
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
    return std::string_view(begin, length);
  }
  if (stop < end && *stop == kLf) {
    position_ = static_cast<std::size_t>(stop + 1 - buffer_.get());
    return std::string_view(begin, length);
  }
  if (stop < end && *stop == kCtrlZ) {
    position_ = static_cast<std::size_t>(stop - buffer_.get());
    return std::string_view(begin, length);
  }
  spill_ = readLine();
  return spill_.view();
}

void LineFile::skipRestOfLine() { (void)readLine(); }

void LineFile::skipBlanks() {
  for (int next = peekByte(); next >= 0 && next <= 32 && next != kCtrlZ; next = peekByte()) {
    ++position_;
  }
}

std::int32_t LineFile::readNumber() {
  skipBlanks();
  int next = peekByte();
  if (next < 0 || next == kCtrlZ) return 0;
  ShortText run;
  for (; next > 32; next = peekByte()) {
    if (run.size() < kNumberRunLength) run += static_cast<char>(next);
    ++position_;
  }
  skipRestOfLine();
  const std::optional<std::int32_t> value = parseInteger(run.view());
  if (!value) throw invalidNumberError(path_);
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
    const ssize_t count = ::write(fd_, buffer_.get() + done, position_ - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      failWriting(count < 0 ? systemError(errno, "cannot write", path_) : shortWriteError(path_));
    }
    done += static_cast<std::size_t>(count);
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
  if (fd_ >= 0) ::close(fd_);
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  fd_ = -1;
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
    const int closed = ::close(fd_);
    fd_ = -1;
    mode_ = Mode::kBound;
    position_ = filled_ = 0;
    // Guarded like every other operation: the system refusing a close is a failing disk.
    if (closed != 0) throw systemError(errno, "cannot close", path_);
    return;
  }
  if (mode_ != Mode::kWriting) return;
  flush();
  const bool replacing = !temporaryPath_.empty();
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) failWriting(systemError(errno, "cannot write", path_));
  if (replacing && ::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
    failWriting(systemError(errno, "cannot replace", path_));
  }
  temporaryPath_.clear();
  targetPath_.clear();
  mode_ = Mode::kBound;
}
