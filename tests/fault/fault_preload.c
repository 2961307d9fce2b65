/* A test-only preload library (LD_PRELOAD) that makes one chosen system call of the program
 * fail, the way a full disk or a failing device would, and counts the calls of a clean run.
 * Only the program's own files count: writes on descriptors above 2 (never the console),
 * syncfs (the flush of a file system before the renames), fsync (of a directory after them),
 * close of descriptors that were written ("close") or read ("readclose"; a descriptor only
 * probed, kept for syncfs or left unused is not counted), create (an open with O_CREAT and
 * O_EXCL: the temporary file of a replacement) and rename. Writes to standard output are
 * counted as "console", and every other open as "open:<path>", path by path; neither ever
 * fails.
 *
 * Environment:
 *   NOVLST_FAULT_CALLS       kinds counted, together in one sequence: any of write, syncfs,
 *                            fsync, close, readclose, create, rename, comma-separated
 *                            (default: all of them)
 *   NOVLST_FAULT_AT          the k-th counted call (from 1) fails; unset or 0: none does
 *   NOVLST_FAULT_ERRNO       ENOSPC (default), EIO, EACCES, ENOENT or a number
 *   NOVLST_FAULT_SHORT       when 1, the k-th write takes only half its bytes (at least one)
 *                            and succeeds, instead of failing
 *   NOVLST_FAULT_OPEN_PATH   a path exactly as the program opens it: the NOVLST_FAULT_AT-th
 *                            open of it fails with NOVLST_FAULT_ERRNO (nothing else fails)
 *   NOVLST_FAULT_OPEN_UNLINK when 1, that open instead removes the file first and then lets
 *                            the real open report what it finds
 *   NOVLST_FAULT_COUNT_FILE  at exit, the counts of a run go there, one "kind count" a line,
 *                            then "console count" and one "open:<path> count" per path
 *   NOVLST_FAULT_SWAP_PATH   a path exactly as the program opens it, and
 *   NOVLST_FAULT_SWAP_WITH   another entry of its directory: the two are exchanged in one
 *                            step (renameat2 RENAME_EXCHANGE), the way another user who can
 *                            write the directory swaps a file and a link of theirs,
 *   NOVLST_FAULT_SWAP_BEFORE before each of these opens of the path (numbers from 1, comma-
 *                            separated), and
 *   NOVLST_FAULT_SWAP_AFTER  after each of these; nothing fails
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

enum { kWrite, kSyncfs, kFsync, kClose, kReadClose, kCreate, kRename, kKinds };
static const char* const kKindNames[kKinds] = {"write",     "syncfs", "fsync", "close",
                                               "readclose", "create", "rename"};

static int selected[kKinds];
static long failAt;
static int failErrno = ENOSPC;
static int shortWrite;
static const char* openPath;
static int openUnlink;
static long sequence;       /* counted calls of the selected kinds so far */
static long counts[kKinds]; /* every kind, selected or not */
static long openCount;
static int configured;
static const char* swapPath;
static const char* swapWith;
static const char* swapBefore;
static const char* swapAfter;
static long swapOpens; /* opens of swapPath so far */
static long consoleWrites;

/* Opens that create nothing, path by path (the first 64 paths). */
enum { kTrackedPaths = 64, kPathLength = 256 };
static char openedPaths[kTrackedPaths][kPathLength];
static long openedCounts[kTrackedPaths];
static int openedPathCount;

static void countOpen(const char* path, int flags) {
  if (flags & O_CREAT) return;
  for (int i = 0; i < openedPathCount; ++i) {
    if (strcmp(openedPaths[i], path) == 0) {
      ++openedCounts[i];
      return;
    }
  }
  if (openedPathCount == kTrackedPaths || strlen(path) >= kPathLength) return;
  strcpy(openedPaths[openedPathCount], path);
  openedCounts[openedPathCount++] = 1;
}

static ssize_t (*realWrite)(int, const void*, size_t);
static ssize_t (*realRead)(int, void*, size_t);
static int (*realSyncfs)(int);
static int (*realFsync)(int);
static int (*realClose)(int);
static int (*realRename)(const char*, const char*);
static int (*realOpen)(const char*, int, ...);
static int (*realOpenat)(int, const char*, int, ...);

static int errnoNamed(const char* text) {
  if (!text || !*text || strcmp(text, "ENOSPC") == 0) return ENOSPC;
  if (strcmp(text, "EIO") == 0) return EIO;
  if (strcmp(text, "EACCES") == 0) return EACCES;
  if (strcmp(text, "ENOENT") == 0) return ENOENT;
  return atoi(text);
}

static void configure(void) {
  if (configured) return;
  configured = 1;
  realWrite = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  realRead = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
  realSyncfs = (int (*)(int))dlsym(RTLD_NEXT, "syncfs");
  realFsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  realClose = (int (*)(int))dlsym(RTLD_NEXT, "close");
  realRename = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  realOpen = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  realOpenat = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat");

  const char* calls = getenv("NOVLST_FAULT_CALLS");
  for (int kind = 0; kind < kKinds; ++kind) selected[kind] = !calls || !*calls;
  for (const char* item = calls; item && *item;) {
    const char* end = strchr(item, ',');
    const size_t length = end ? (size_t)(end - item) : strlen(item);
    for (int kind = 0; kind < kKinds; ++kind) {
      if (strlen(kKindNames[kind]) == length && strncmp(item, kKindNames[kind], length) == 0) {
        selected[kind] = 1;
      }
    }
    item = end ? end + 1 : NULL;
  }
  const char* at = getenv("NOVLST_FAULT_AT");
  failAt = at ? atol(at) : 0;
  failErrno = errnoNamed(getenv("NOVLST_FAULT_ERRNO"));
  const char* shortText = getenv("NOVLST_FAULT_SHORT");
  shortWrite = shortText && strcmp(shortText, "1") == 0;
  openPath = getenv("NOVLST_FAULT_OPEN_PATH");
  if (openPath && !*openPath) openPath = NULL;
  const char* unlinkText = getenv("NOVLST_FAULT_OPEN_UNLINK");
  openUnlink = unlinkText && strcmp(unlinkText, "1") == 0;
  swapPath = getenv("NOVLST_FAULT_SWAP_PATH");
  swapWith = getenv("NOVLST_FAULT_SWAP_WITH");
  swapBefore = getenv("NOVLST_FAULT_SWAP_BEFORE");
  swapAfter = getenv("NOVLST_FAULT_SWAP_AFTER");
  if (!swapPath || !*swapPath || !swapWith || !*swapWith) swapPath = NULL;
}

/* True when the comma-separated `list` holds the number `n`. */
static int listHolds(const char* list, long n) {
  for (const char* item = list; item && *item;) {
    if (atol(item) == n) return 1;
    const char* end = strchr(item, ',');
    item = end ? end + 1 : NULL;
  }
  return 0;
}

/* Called before (`after` 0) and after (1) each open; exchanges the two entries where the
 * lists ask for it. The open's errno is kept. */
static void swapAround(const char* path, int after) {
  if (!swapPath || strcmp(path, swapPath) != 0) return;
  if (!after) ++swapOpens;
  if (!listHolds(after ? swapAfter : swapBefore, swapOpens)) return;
  const int saved = errno;
  syscall(SYS_renameat2, AT_FDCWD, swapPath, AT_FDCWD, swapWith, RENAME_EXCHANGE);
  errno = saved;
}

__attribute__((constructor)) static void start(void) { configure(); }

__attribute__((destructor)) static void report(void) {
  const char* path = getenv("NOVLST_FAULT_COUNT_FILE");
  if (!path || !*path) return;
  FILE* out = fopen(path, "w");
  if (!out) return;
  for (int kind = 0; kind < kKinds; ++kind)
    fprintf(out, "%s %ld\n", kKindNames[kind], counts[kind]);
  fprintf(out, "console %ld\n", consoleWrites);
  for (int i = 0; i < openedPathCount; ++i)
    fprintf(out, "open:%s %ld\n", openedPaths[i], openedCounts[i]);
  fclose(out);
}

static int openForWriting(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

/* Descriptors read, written or synced since they were opened. */
enum { kTrackedDescriptors = 4096 };
static unsigned char used[kTrackedDescriptors];

static void markUsed(int fd) {
  if (fd >= 0 && fd < kTrackedDescriptors) used[fd] = 1;
}

/* True when `fd` was used; forgets it, as the descriptor is being closed. */
static int takeUsed(int fd) {
  if (fd < 0 || fd >= kTrackedDescriptors) return 0;
  const int wasUsed = used[fd];
  used[fd] = 0;
  return wasUsed;
}

/* Counts one call of `kind`; true when it is the one to fail. */
static int countCall(int kind) {
  ++counts[kind];
  if (!selected[kind] || openPath) return 0;
  ++sequence;
  return failAt > 0 && sequence == failAt;
}

ssize_t write(int fd, const void* data, size_t size) {
  configure();
  if (fd == 1) ++consoleWrites;
  if (fd > 2) markUsed(fd);
  if (fd > 2 && countCall(kWrite)) {
    if (shortWrite && size > 1) return realWrite(fd, data, size / 2);
    if (!shortWrite) {
      errno = failErrno;
      return -1;
    }
  }
  return realWrite(fd, data, size);
}

ssize_t read(int fd, void* data, size_t size) {
  configure();
  if (fd > 2) markUsed(fd);
  return realRead(fd, data, size);
}

int syncfs(int fd) {
  configure();
  if (countCall(kSyncfs) && !shortWrite) {
    errno = failErrno;
    return -1;
  }
  return realSyncfs(fd);
}

int fsync(int fd) {
  configure();
  if (fd > 2 && countCall(kFsync) && !shortWrite) {
    errno = failErrno;
    return -1;
  }
  return realFsync(fd);
}

int close(int fd) {
  configure();
  if (fd > 2 && takeUsed(fd)) {
    const int kind = openForWriting(fd) ? kClose : kReadClose;
    if (countCall(kind) && !shortWrite) {
      /* As the kernel does: the descriptor is gone even though close reports an error. */
      realClose(fd);
      errno = failErrno;
      return -1;
    }
  }
  return realClose(fd);
}

int rename(const char* from, const char* to) {
  configure();
  if (countCall(kRename) && !shortWrite) {
    errno = failErrno;
    return -1;
  }
  return realRename(from, to);
}

/* True when this open of `path` is the one to fail; may remove the file instead. An open that
 * creates a new file counts as a "create". */
static int openFails(const char* path, int flags) {
  countOpen(path, flags);
  if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) && countCall(kCreate) && !shortWrite) {
    return 1;
  }
  if (!openPath || strcmp(path, openPath) != 0) return 0;
  if (++openCount != failAt) return 0;
  if (openUnlink) {
    unlink(path);
    return 0;
  }
  return 1;
}

static mode_t modeArgument(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(arguments, int) : 0;
}

int open(const char* path, int flags, ...) {
  configure();
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  if (openFails(path, flags)) {
    errno = failErrno;
    return -1;
  }
  swapAround(path, 0);
  const int fd = realOpen(path, flags, mode);
  swapAround(path, 1);
  return fd;
}

int open64(const char* path, int flags, ...) {
  configure();
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  if (openFails(path, flags)) {
    errno = failErrno;
    return -1;
  }
  swapAround(path, 0);
  const int fd = realOpen(path, flags, mode);
  swapAround(path, 1);
  return fd;
}

int openat(int directory, const char* path, int flags, ...) {
  configure();
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  if (openFails(path, flags)) {
    errno = failErrno;
    return -1;
  }
  swapAround(path, 0);
  const int fd = realOpenat(directory, path, flags, mode);
  swapAround(path, 1);
  return fd;
}

int openat64(int directory, const char* path, int flags, ...) {
  configure();
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  if (openFails(path, flags)) {
    errno = failErrno;
    return -1;
  }
  swapAround(path, 0);
  const int fd = realOpenat(directory, path, flags, mode);
  swapAround(path, 1);
  return fd;
}
