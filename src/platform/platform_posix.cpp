// The platform layer on POSIX systems (Linux: syncfs and flock are used).
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/auxv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/own_file_names.hpp"
#include "platform/platform.hpp"
#include "platform/write_bytes.hpp"

namespace platform {
namespace {

int descriptor(FileHandle file) { return static_cast<int>(file); }

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Clears O_NONBLOCK again on a descriptor opened with it, so that reads and writes of a pipe
// or a device block as usual. A regular file never blocks and needs no reset.
int blockAgain(int fd) {
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) return errno;
  return 0;
}

// Opened with O_NONBLOCK so that a pipe cannot hold the open.
int openWithoutWaiting(const std::string& path, int flags, FileHandle& file) {
  const int fd = openRetrying(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  if (const int error = blockAgain(fd)) {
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

FileFacts factsOf(const struct stat& status) {
  FileFacts facts;
  facts.kind = kindOfMode(status.st_mode);
  facts.size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
  facts.mode = static_cast<std::uint32_t>(status.st_mode & 07777);
  facts.owner = static_cast<std::uint32_t>(status.st_uid);
  facts.group = static_cast<std::uint32_t>(status.st_gid);
  facts.device = static_cast<std::uint64_t>(status.st_dev);
  facts.inode = static_cast<std::uint64_t>(status.st_ino);
  return facts;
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

// The user the process works as, read at each use: it changes when a root run
// starts to work as the board's user, and a forked child may give up root before it writes.
uid_t effectiveUser() { return ::geteuid(); }

// Whether `directory`, as stat() found it, is the directory of this process's descriptors
// (/proc/self/fd, or /proc/thread-self/fd). Asked afresh: the inode numbers of /proc are
// made when they are looked up and need not stay.
bool isOwnDescriptorDirectory(const struct stat& directory) {
  // The file system of /proc, where the links to the process's own descriptors lie.
  struct stat processes;
  if (::stat("/proc/self", &processes) != 0 || directory.st_dev != processes.st_dev) {
    return false;
  }
  for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
    struct stat status;
    if (::stat(own, &status) == 0 && status.st_dev == directory.st_dev &&
        status.st_ino == directory.st_ino) {
      return true;
    }
  }
  return false;
}

// The name of the user `owner`, or its number where no name resolves.
std::string userName(uid_t owner) {
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> buffer(4096);
  if (::getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return found->pw_name;
  }
  return std::to_string(owner);
}

// The seed of a temporary file's letters, new at every call without any state kept: the
// clock's nanoseconds move between two calls, the random bytes the kernel gives every process
// at its start tell apart two runs of one moment and keep the names from being guessed, and
// the attempt tells apart two tries. A name that is taken all the same is tried again.
std::uint64_t uniqueSeed(int attempt) {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::uint64_t nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
                                    static_cast<std::uint64_t>(now.tv_nsec);
  std::uint64_t processRandom = 0;
  if (const auto* bytes = reinterpret_cast<const unsigned char*>(::getauxval(AT_RANDOM))) {
    std::memcpy(&processRandom, bytes, sizeof processRandom);
  }
  return nanoseconds ^ processRandom ^ (static_cast<std::uint64_t>(attempt) << 32);
}

}  // namespace

int openForReading(const std::string& path, FileHandle& file, FileFacts& facts, bool followLink) {
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
  const int fd = openRetrying(path.c_str(), flags);
  if (fd < 0) return errno;
  struct stat status;
  int error = ::fstat(fd, &status) == 0 ? 0 : errno;
  if (error == 0) {
    facts = factsOf(status);
    if (facts.kind != Kind::kRegular) error = blockAgain(fd);
  }
  if (error != 0) {
    ::close(fd);
    return error;
  }
  file = fd;
  return 0;
}

int readSome(FileHandle file, char* data, std::size_t size, std::size_t& count) {
  ssize_t got;
  do {
    got = ::read(descriptor(file), data, size);
  } while (got < 0 && errno == EINTR);
  count = got > 0 ? static_cast<std::size_t>(got) : 0;
  return got < 0 ? errno : 0;
}

int writeSome(FileHandle file, const char* data, std::size_t size, std::size_t& count) {
  ssize_t put;
  do {
    put = ::write(descriptor(file), data, size);
  } while (put < 0 && errno == EINTR);
  count = put > 0 ? static_cast<std::size_t>(put) : 0;
  return put < 0 ? errno : 0;
}

int closeFile(FileHandle file) { return ::close(descriptor(file)) == 0 ? 0 : errno; }

bool sameFile(const FileFacts& a, const FileFacts& b) {
  return a.device == b.device && a.inode == b.inode;
}

WriteTarget findWriteTarget(const std::string& path) {
  WriteTarget target;
  target.path = path;
  for (int hops = 0; hops < 40; ++hops) {
    if (target.path.empty() || target.path.back() == '/') {
      // "dir/": a directory, named through whatever links lead there.
      struct stat status;
      if (::stat(target.path.c_str(), &status) == 0) {
        target.exists = true;
        target.facts = factsOf(status);
      }
      return target;
    }
    // The name as it stands, not followed: what is no link (or nothing at all) is its own
    // target, and needs no look at the directory that holds it, which only judges a link.
    struct stat status;
    if (::fstatat(AT_FDCWD, target.path.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      return target;
    }
    if (!S_ISLNK(status.st_mode)) {
      target.exists = true;
      target.facts = factsOf(status);
      return target;
    }
    const std::string directory = directoryPart(target.path);
    const std::string name = namePart(target.path);
    // A link: the directory that holds the name, then the name as it stands there, not
    // followed. The link is then opened itself, and what is judged below is what that one
    // descriptor holds: a link swapped in after the look is met by that open, or by the next
    // walk.
    const int holder =
        openRetrying(directory.empty() ? "." : directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (holder < 0) return target;
    struct stat holderStatus;
    int entry = -1;
    bool found = ::fstat(holder, &holderStatus) == 0 &&
                 ::fstatat(holder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (found && S_ISLNK(status.st_mode)) {
      entry = ::openat(holder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      found = entry >= 0 && ::fstat(entry, &status) == 0;
    }
    ::close(holder);
    if (!found || !S_ISLNK(status.st_mode)) {
      if (entry >= 0) ::close(entry);
      if (found) {
        target.exists = true;
        target.facts = factsOf(status);
      }
      return target;
    }
    // A link is followed only where someone the run trusts made it: the user running, or
    // the owner of the directory that holds it, who could have put anything there anyway.
    if (status.st_uid != effectiveUser() && status.st_uid != holderStatus.st_uid) {
      ::close(entry);
      target.untrustedLink = true;
      target.linkOwner = userName(status.st_uid);
      return target;
    }
    if (isOwnDescriptorDirectory(holderStatus)) {
      // One of our own descriptors: its link reads as "pipe:[1234]" or the like, which is
      // no path; only the system follows it.
      ::close(entry);
      target.descriptor = true;
      if (::stat(target.path.c_str(), &status) == 0) {
        target.exists = true;
        target.facts = factsOf(status);
      }
      return target;
    }
    // The text of the very link whose owner was judged.
    char link[PATH_MAX];
    const ssize_t length = ::readlinkat(entry, "", link, sizeof link);
    ::close(entry);
    if (length <= 0) break;
    const std::string next(link, static_cast<std::size_t>(length));
    target.path = next[0] == '/' ? next : directory + next;
  }
  // A link that cannot be read, or too many of them: the link itself is replaced, and what
  // it leads to, if anything, is what the replacement copies.
  target.unresolvedLink = true;
  struct stat status;
  if (::stat(target.path.c_str(), &status) == 0) {
    target.exists = true;
    target.facts = factsOf(status);
  }
  return target;
}

int kindOfPath(const std::string& path, Kind& kind) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return errno;
  kind = kindOfMode(status.st_mode);
  return 0;
}

int openInPlace(const std::string& path, FileHandle& file) {
  return openWithoutWaiting(path, O_WRONLY | O_TRUNC, file);
}

int mayReplace(const WriteTarget& target) {
  // Replacing a file needs the right to write it, as writing it in place would. The system
  // answers for this process: its capabilities and the file's access list count, which the
  // permission bits alone do not tell.
  if (target.exists && ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
    return errno;
  }
  return 0;
}

int mayCreateIn(const std::string& directory) {
  const char* path = directory.empty() ? "." : directory.c_str();
  return ::faccessat(AT_FDCWD, path, W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

std::string replaceRefusal(const WriteTarget& target, int error) {
  if (error != EACCES && error != EPERM) return std::strerror(error);
  return "owned by " + userName(static_cast<uid_t>(target.facts.owner)) + "; " +
         userName(effectiveUser()) + " may not write it";
}

ProcessIdentity readProcessIdentity() {
  ProcessIdentity identity;
  identity.user = ::geteuid();
  identity.group = ::getegid();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  identity.creationMask = mask;
  return identity;
}

int createTemporaryBeside(const WriteTarget& target, const ProcessIdentity* identity,
                          FileHandle& file, std::string& temporaryPath) {
  // A new file gets the bits of any new file: 0666 less the creation mask, as the system
  // applies it.
  const mode_t wanted = target.exists ? static_cast<mode_t>(target.facts.mode) : 0666;
  // The name is made in the caller's string, whose room a file written before has left.
  const std::string directory = directoryPart(target.path);
  const std::string base = namePart(target.path);
  std::string& name = temporaryPath;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    own_file_names::makeTemporaryStem(name, directory, base);
    own_file_names::appendUniqueLetters(name, uniqueSeed(attempt));
    fd = openRetrying(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, wanted & 0777);
    if (fd < 0 && errno != EEXIST) {
      const int error = errno;
      name.clear();
      return error;
    }
  }
  if (fd < 0) {
    name.clear();
    return EEXIST;
  }
  // Created with the wanted bits less the creation mask, and owned by this user and the group
  // the directory gives it: a replacement gets the bits, the owner and the group of the file it
  // replaces, where the new file has others. What it has is told by the process's identity
  // when the caller knows it, else by the file.
  if (target.exists) {
    struct stat made;
    bool known = true;
    if (identity) {
      made.st_mode = static_cast<mode_t>(wanted & 0777 & ~identity->creationMask);
      made.st_uid = identity->user;
      made.st_gid = identity->group;
    } else {
      known = ::fstat(fd, &made) == 0;
    }
    if (known && (made.st_mode & 07777) != (wanted & 07777)) ::fchmod(fd, wanted);
    if (known && (made.st_uid != target.facts.owner || made.st_gid != target.facts.group)) {
      // Keeps the owner and group where we may (both as root; the group where the user is one
      // of it); a failure only leaves the file ours.
      if (::fchown(fd, target.facts.owner, target.facts.group) != 0 &&
          made.st_gid != target.facts.group) {
        [[maybe_unused]] const int ignored =
            ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(target.facts.group));
      }
    }
  }
  file = fd;
  return 0;
}

int replaceFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A rename replaces a file here whoever has it open.
int holdForReplacing(std::string_view, FileHandle& hold, std::string& holder) {
  hold = kNoFile;
  holder.clear();
  return 0;
}

bool entryExists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}

int examineEntry(const std::string& path, EntryFacts& entry) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) return errno;
  entry = EntryFacts();
  entry.link = S_ISLNK(status.st_mode);
  entry.facts = factsOf(status);
  const std::string directory = directoryPart(path);
  struct stat holder;
  if (::stat(directory.empty() ? "." : directory.c_str(), &holder) != 0) return errno;
  entry.trustedOwner = status.st_uid == effectiveUser() || status.st_uid == holder.st_uid;
  if (!entry.trustedOwner) {
    struct passwd account;
    struct passwd* found = nullptr;
    std::vector<char> buffer(4096);
    entry.ownerName =
        ::getpwuid_r(status.st_uid, &account, buffer.data(), buffer.size(), &found) == 0 && found
            ? std::string(found->pw_name)
            : std::to_string(status.st_uid);
  }
  return 0;
}

int absolutePath(const std::string& path, std::string& absolute) {
  char resolved[PATH_MAX];
  if (!::realpath(path.c_str(), resolved)) return errno;
  absolute = resolved;
  return 0;
}

int removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

DiskFlush::~DiskFlush() {
  for (const Kept& kept : kept_) ::close(descriptor(kept.file));
}

int DiskFlush::note(FileHandle file, const std::string& directory, const std::string& label) {
  // The files made in one directory lie on its file system: the first one noted there
  // stands for the others.
  for (const std::string& noted : directories_) {
    if (noted == directory) return 0;
  }
  struct stat status;
  if (::fstat(descriptor(file), &status) != 0) return errno;
  const auto fileSystem = static_cast<std::uint64_t>(status.st_dev);
  for (const Kept& kept : kept_) {
    if (kept.fileSystem == fileSystem) {
      directories_.push_back(directory);
      return 0;
    }
  }
  // A descriptor of the file system's first written file, kept open from before that file
  // was closed, so that syncfs reports every write error the file system met since.
  const int copy = ::fcntl(descriptor(file), F_DUPFD_CLOEXEC, 3);
  if (copy < 0) return errno;
  kept_.push_back(Kept{fileSystem, copy, label});
  directories_.push_back(directory);
  return 0;
}

int DiskFlush::flush(std::string& failedLabel) {
  int failure = 0;
  for (const Kept& kept : kept_) {
    if (::syncfs(descriptor(kept.file)) != 0 && failure == 0) {
      failure = errno;
      failedLabel = kept.label;
    }
    ::close(descriptor(kept.file));
  }
  kept_.clear();
  directories_.clear();
  return failure;
}

int flushDirectory(const std::string& directory) {
  const int fd = openRetrying(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int failure = 0;
  // EINVAL: the file system offers no flush of a directory, and needs none.
  if (::fsync(fd) != 0 && errno != EINVAL) failure = errno;
  ::close(fd);
  return failure;
}

int lockDirectory(const std::string& directory, FileHandle& lock, std::string&) {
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

int examineRunUser(RunUser& runUser) {
  runUser = RunUser();
  if (::geteuid() != 0) return 0;
  struct stat directory;
  if (::stat(".", &directory) != 0) return errno;
  if (directory.st_uid == 0) {
    const bool othersWrite = (directory.st_mode & S_IWOTH) != 0 ||
                             ((directory.st_mode & S_IWGRP) != 0 && directory.st_gid != 0);
    if (othersWrite) runUser.change = RunUser::Change::kRefused;
    return 0;
  }
  runUser.change = RunUser::Change::kOwner;
  runUser.user = static_cast<std::uint32_t>(directory.st_uid);
  runUser.group = static_cast<std::uint32_t>(directory.st_gid);
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> buffer(4096);
  if (::getpwuid_r(directory.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    runUser.account = true;
    runUser.group = static_cast<std::uint32_t>(found->pw_gid);
    runUser.name = found->pw_name;
  } else {
    runUser.name = std::to_string(directory.st_uid);
  }
  return 0;
}

int giveToRunUser(const std::string& name, const RunUser& runUser) {
  // A descriptor of the entry itself, which opens nothing (no device, no FIFO) and follows
  // no link: what is changed is what was looked at.
  const int fd = openRetrying(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  struct stat status;
  int error = ::fstat(fd, &status) == 0 ? 0 : errno;
  if (error == 0 && S_ISREG(status.st_mode) && status.st_uid == 0) {
    const gid_t group = status.st_gid == 0 ? static_cast<gid_t>(runUser.group) : status.st_gid;
    if (::fchownat(fd, "", static_cast<uid_t>(runUser.user), group, AT_EMPTY_PATH) != 0) {
      error = errno;
    }
  }
  ::close(fd);
  return error;
}

int becomeRunUser(const RunUser& runUser) {
  const auto group = static_cast<gid_t>(runUser.group);
  const auto user = static_cast<uid_t>(runUser.user);
  if (runUser.account) {
    if (::initgroups(runUser.name.c_str(), group) != 0) return errno;
  } else if (::setgroups(0, nullptr) != 0) {
    return errno;
  }
  if (::setgid(group) != 0 || ::setuid(user) != 0) return errno;
  return 0;
}

int listDirectory(const std::string& directory, std::vector<std::string>& names,
                  std::vector<std::string>* links) {
  DIR* stream = ::opendir(directory.c_str());
  if (!stream) return errno;
  names.clear();
  if (links) links->clear();
  errno = 0;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") {
      errno = 0;
      continue;
    }
    names.push_back(name);
    if (links) {
      // Most file systems tell the kind in the listing; the others need a look.
      bool link = entry->d_type == DT_LNK;
      struct stat status;
      if (entry->d_type == DT_UNKNOWN &&
          ::fstatat(::dirfd(stream), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        link = S_ISLNK(status.st_mode);
      }
      if (link) links->push_back(name);
    }
    errno = 0;
  }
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
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  time.second = local.tm_sec;
  time.hundredths = static_cast<int>(now.tv_nsec / 10000000);
  time.dayOfWeek = local.tm_wday;
  return time;
}

FileHandle standardInput() { return STDIN_FILENO; }

FileHandle standardOutput() { return STDOUT_FILENO; }

FileHandle standardError() { return STDERR_FILENO; }

bool isTerminal(FileHandle file) { return file >= 0 && ::isatty(descriptor(file)) == 1; }

// A terminal acts on the escapes by itself.
bool enableColourEscapes(FileHandle) { return true; }

bool writeConsole(FileHandle file, std::string_view text) { return writeAll(file, text) == 0; }

int writeAll(FileHandle file, std::string_view text) { return writeBytes(file, text); }

void ignoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::vector<std::string> expandedArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

// The shell has expanded them.
bool expandsNamePatterns() { return false; }

bool isSystemHelpSwitch(std::string_view) { return false; }

HelpExamples helpExamples() { return {"/srv/bbs/c", "a shell", "\"$(date -d yesterday +%F)\""}; }

bool isDiskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

char pathSeparator() { return '/'; }

bool isPathSeparator(char c) { return c == '/'; }

std::string_view pathSeparators() { return "/"; }

std::size_t absoluteRootLength(std::string_view path) {
  return !path.empty() && path.front() == '/' ? 1 : 0;
}

// "C:\PCB" is a name like any other here: a drive must be mapped to a directory.
bool drivePathsAreNative() { return false; }

bool namesIgnoreCase() { return false; }

// Names are bytes, and the host's bytes are taken as they stand.
void hostPathBytesToPath(std::string_view bytes, std::string& path) { path.assign(bytes); }

LibraryHandle loadSystemLibrary(const char* name, std::string& problem) {
  LibraryHandle library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == kNoLibrary) {
    const char* reason = ::dlerror();
    problem = reason ? reason : name;
  }
  return library;
}

void* librarySymbol(LibraryHandle library, const char* symbol) { return ::dlsym(library, symbol); }

void unloadLibrary(LibraryHandle library) {
  if (library != kNoLibrary) (void)::dlclose(library);
}

}  // namespace platform
