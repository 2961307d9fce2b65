// The platform layer on POSIX systems (Linux: syncfs and flock are used).
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "core/platform.hpp"

namespace platform {
namespace {

int descriptor(FileHandle file) { return static_cast<int>(file); }

// A signal can interrupt an open before it completes; EINTR is therefore retried and never reaches
// the caller.
int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opened with O_NONBLOCK so that a pipe cannot hold the open; what follows blocks as usual.
int openWithoutWaiting(const std::string& path, int flags, FileHandle& file) {
  const int fd = openRetrying(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    // Saved first because close() may overwrite errno.
    const int error = errno;
    ::close(fd);
    return error;
  }
  file = fd;
  return 0;
}

Kind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return Kind::kRegular;
  if (S_ISDIR(mode)) return Kind::kDirectory;
  return Kind::kOther;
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

// The mask can only be read by setting it, so the second call puts it back at once. A mask of 022
// gives 0644.
mode_t creationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

int openForReading(const std::string& path, FileHandle& file) {
  return openWithoutWaiting(path, O_RDONLY, file);
}

int kindOf(FileHandle file, Kind& kind) {
  struct stat status;
  if (::fstat(descriptor(file), &status) != 0) return errno;
  kind = kindOfMode(status.st_mode);
  return 0;
}

// Success with a count of 0 means the end of the file; a count below `size` is no error and does
// not imply the end.
int readSome(FileHandle file, char* data, std::size_t size, std::size_t& count) {
  ssize_t got;
  do {
    got = ::read(descriptor(file), data, size);
  } while (got < 0 && errno == EINTR);
  count = got > 0 ? static_cast<std::size_t>(got) : 0;
  return got < 0 ? errno : 0;
}

// May take fewer bytes than asked, so a caller has to loop over the rest as writeConsole does.
int writeSome(FileHandle file, const char* data, std::size_t size, std::size_t& count) {
  ssize_t put;
  do {
    put = ::write(descriptor(file), data, size);
  } while (put < 0 && errno == EINTR);
  count = put > 0 ? static_cast<std::size_t>(put) : 0;
  return put < 0 ? errno : 0;
}

// Not retried on EINTR: Linux has released the descriptor by then, and a second close could hit
// one that was reused meanwhile.
int closeFile(FileHandle file) { return ::close(descriptor(file)) == 0 ? 0 : errno; }

// Follows links by hand because rename() would replace the link itself rather than the file behind
// it. A relative link counts from its own directory: "a/link" holding "b.txt" gives "a/b.txt". A
// path that does not exist is returned as it stands, so a dangling link yields the name it points
// to. The hop limit ends a circle of links.
std::string writeTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status;
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), target, sizeof target);
    if (length <= 0) return current;
    // readlink() adds no terminating NUL, hence the explicit length.
    std::string link(target, static_cast<std::size_t>(length));
    current = link[0] == '/' ? link : directoryPart(current) + link;
  }
  return current;
}

int kindOfPath(const std::string& path, Kind& kind) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return errno;
  kind = kindOfMode(status.st_mode);
  return 0;
}

// Without O_CREAT a missing path fails with ENOENT; an existing regular file is emptied by the
// open itself.
int openInPlace(const std::string& path, FileHandle& file) {
  return openWithoutWaiting(path, O_WRONLY | O_TRUNC, file);
}

int createTemporaryBeside(const std::string& target, FileHandle& file, std::string& temporaryPath) {
  struct stat status;
  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (exists) {
    // Replacing a file needs the right to write it, as writing it in place would.
    const int check = openRetrying(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (check < 0) return errno;
    ::close(check);
  }
  // The same directory keeps the later rename within one file system, where it is atomic.
  // "out/A.TXT" becomes "out/.A.TXT.novlst-" and six characters that mkostemp() writes into the
  // string, which then holds the real name.
  std::string pattern = directoryPart(target) + "." + namePart(target) + ".novlst-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // mkostemp() creates the file for its owner alone (0600). The mode is set here so that the
  // rename does not change the permissions of an existing target, or leave a new file stricter
  // than an ordinary creation would.
  if (exists) {
    ::fchmod(fd, status.st_mode & 07777);
    if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
      // Keeps the owner where we may (as root); a failure only leaves the file ours.
      [[maybe_unused]] const int ignored = ::fchown(fd, status.st_uid, status.st_gid);
    }
  } else {
    ::fchmod(fd, creationMode());
  }
  file = fd;
  temporaryPath = pattern;
  return 0;
}

int replaceFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Looks at the entry itself, so a link whose target is gone still counts as existing.
bool entryExists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}

// realpath() resolves links and needs the whole path to exist; `absolute` is untouched on failure.
int absolutePath(const std::string& path, std::string& absolute) {
  char resolved[PATH_MAX];
  if (!::realpath(path.c_str(), resolved)) return errno;
  absolute = resolved;
  return 0;
}

int removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

// Closes what was noted but never flushed; flush() empties the list, so no descriptor is closed
// twice.
DiskFlush::~DiskFlush() {
  for (const Kept& kept : kept_) ::close(descriptor(kept.file));
}

int DiskFlush::note(FileHandle file, const std::string& label) {
  struct stat status;
  if (::fstat(descriptor(file), &status) != 0) return errno;
  const auto fileSystem = static_cast<std::uint64_t>(status.st_dev);
  // syncfs() covers a whole file system, so one descriptor for each device is enough. Ten files on
  // one disk keep one copy, and an error there is reported under the label of the first.
  for (const Kept& kept : kept_) {
    if (kept.fileSystem == fileSystem) return 0;
  }
  // A descriptor of the file system's first written file, kept open from before that file
  // was closed, so that syncfs reports every write error the file system met since.
  const int copy = ::fcntl(descriptor(file), F_DUPFD_CLOEXEC, 3);
  // The 3 passed above is the lowest number the copy may get, which keeps it off the standard
  // streams 0 to 2.
  if (copy < 0) return errno;
  kept_.push_back(Kept{fileSystem, copy, label});
  return 0;
}

int DiskFlush::flush(std::string& failedLabel) {
  int failure = 0;
  for (const Kept& kept : kept_) {
    // The sync stands first in the condition so that it still runs for the remaining file systems
    // after one has failed; only the first failure is reported.
    if (::syncfs(descriptor(kept.file)) != 0 && failure == 0) {
      failure = errno;
      failedLabel = kept.label;
    }
    ::close(descriptor(kept.file));
  }
  kept_.clear();
  return failure;
}

// A rename changes the directory, not the file, so its durability needs a flush of the directory
// itself.
int flushDirectory(const std::string& directory) {
  const int fd = openRetrying(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int failure = 0;
  // EINVAL: the file system offers no flush of a directory, and needs none.
  if (::fsync(fd) != 0 && errno != EINVAL) failure = errno;
  ::close(fd);
  return failure;
}

// The lock lasts as long as the descriptor handed back in `lock` stays open, so the caller must
// keep it. LOCK_NB makes a lock held elsewhere return kLockHeld at once instead of waiting.
int lockDirectory(const std::string& directory, FileHandle& lock) {
  const int fd = openRetrying(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno == EWOULDBLOCK ? kLockHeld : errno;
    ::close(fd);
    return error;
  }
  lock = fd;
  return 0;
}

int listDirectory(const std::string& directory, std::vector<std::string>& names) {
  DIR* stream = ::opendir(directory.c_str());
  if (!stream) return errno;
  names.clear();
  // readdir() returns null both at the end and on an error, and only errno tells them apart. It is
  // cleared before each call, since the work in the loop may set it.
  errno = 0;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  // Taken before closedir(), which could change errno. On a failure `names` holds the entries read
  // so far.
  const int failure = errno;
  ::closedir(stream);
  return failure;
}

LocalTime readLocalClock() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  ::localtime_r(&now.tv_sec, &local);
  LocalTime time;
  // struct tm counts years from 1900 and months from 0, while its days of the month start at 1 and
  // its weekdays at 0 for Sunday.
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  // Ten million nanoseconds make one hundredth, rounded down: 987654321 gives 98. It comes from
  // the same clock reading as the seconds, so the two always agree.
  time.hundredths = static_cast<int>(now.tv_nsec / 10000000);
  time.dayOfWeek = local.tm_wday;
  return time;
}

FileHandle standardOutput() { return STDOUT_FILENO; }

bool isTerminal(FileHandle file) { return file >= 0 && ::isatty(descriptor(file)) == 1; }

bool writeConsole(FileHandle file, std::string_view text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    std::size_t count = 0;
    // A write that succeeds with 0 bytes counts as a failure, as the loop would otherwise never
    // end.
    if (writeSome(file, data, left, count) != 0 || count == 0) return false;
    data += count;
    left -= count;
  }
  return true;
}

// A write to a pipe whose reader has gone then fails with EPIPE, which writeSome returns, instead
// of ending the process. The setting holds for the whole process.
void ignoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
