/* The floor of the benchmark: the least a run's work needs, in plain C, to time novlst against.
 *
 * Run in a working directory as novlst is, it does the run's work and nothing more: reads
 * NOVLST.CFG (line 1: PCBOARD.DAT, line 6: the listings' header height), NOVLST.CNF, line 31
 * of PCBOARD.DAT (the conference file) and, from the conference file's 33-line blocks, each
 * listed conference's name (block line 1) and listing (block line 15); counts each listing's
 * entries dated today with the search novlst uses (the date's first and last characters at
 * their distance, 64 or 32 bytes a compare, the Ctrl-Z looked for in the same pass, then the
 * whole date and the line around it); reads YESTERDA.<n> and RECORD.<n>; and writes
 * YESTERDA.<n>, RECORD.<n> (when today has at least the record's bytes) and the bulletin
 * NOVLST.<n> in novlst's default layout, committed as novlst commits them: each to a
 * temporary file beside it and a journal of the renames to one more (FLOOR.JNL), then one
 * syncfs, the journal put in place and the directory flushed, the renames, the directory
 * flushed again, the journal removed.
 * Like novlst it leaves a YESTERDA.<n> or RECORD.<n> whose new bytes equal its old ones as it
 * is.
 *
 * What the rules of a run ask of each file, it does as novlst does: a file is read only when
 * it is a regular file, opened without following a link (an fstat of the open file, whose
 * size also tells where it ends); a replacement keeps the permissions, owner and group of the
 * file it replaces (from that fstat, or an lstat of a file not read; fchmod and fchown only
 * where the creation did not give them) and is made only where the system says that file may
 * be written (faccessat); a dry run asks the same of each file a run would write, and once
 * whether the directory takes a new file; run by root, it works as the owner of the working
 * directory (an fstat of it) and refuses a directory of root's that others may write; it
 * lists the working directory once, where novlst finds its own files in any letter case (the
 * floor refuses any but upper-case ones) and a run removes the temporary files a killed run
 * left, under the lock of the directory (flock) that a run holds, and looks for the journal
 * of an interrupted commit; the journal it writes has novlst's size limit; and its console is
 * novlst's, the same lines per conference (those of a run, or of a dry run), each shown at
 * once in one write on a terminal, gathered into blocks of 64 KiB anywhere else.
 *
 *   floor            the run
 *   floor --scan     the same reads and counts, nothing written (novlst --dry-run)
 *   floor --counts   the scan, showing one line "<n> <files> <nuked> <bytes>" per conference
 *   floor --version  prints a line and exits: the start-up of a C program
 *
 * What it leaves out, as the benchmark's inputs need none of it: following the links among
 * its own files (it opens none through a link, as none of the benchmark's is one), drive
 * maps, templates and macros, a conference listed twice, finishing an interrupted commit,
 * and errors beyond a message and exit status 2.
 * Build: cc -O2 -o floor floor.c (bench/run.sh does).
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

enum { kBlock = 128 * 1024, kDateColumn = 23, kCtrlZ = 26 };

static void console_flush(void);

static void die(const char *what, const char *path) {
  console_flush();
  fprintf(stderr, "floor: %s %s\n", what, path);
  exit(2);
}

/* Opens a file for reading when it is a regular one (what novlst reads must be), its facts
 * in *facts: the size tells where it ends, the mode is what a replacement keeps. */
static int open_regular(const char *path, struct stat *facts) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, facts) != 0 || !S_ISREG(facts->st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

/* A whole small regular file, NUL-terminated, read up to the size it had when opened; NULL
 * when missing or not a regular file. Its facts in *found, when given. */
static char *slurp(const char *path, size_t *size, struct stat *found) {
  struct stat facts;
  int fd = open_regular(path, &facts);
  if (fd < 0) return NULL;
  if (found) *found = facts;
  size_t cap = (size_t)facts.st_size, len = 0;
  char *data = malloc(cap + 1);
  while (len < cap) {
    ssize_t got = read(fd, data + len, cap - len);
    if (got < 0) die("cannot read", path);
    if (got == 0) break;
    len += (size_t)got;
  }
  close(fd);
  data[len] = 0;
  if (size) *size = len;
  return data;
}

/* Line `n` (1-based) of text, its length in *len; NULL when the text is shorter. */
static const char *line_at(const char *text, const char *end, int n, size_t *len) {
  const char *p = text;
  for (int i = 1; i < n; ++i) {
    while (p < end && *p != '\r' && *p != '\n') ++p;
    if (p == end) return NULL;
    p += (p[0] == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
  }
  if (p >= end) return NULL;
  const char *e = p;
  while (e < end && *e != '\r' && *e != '\n') ++e;
  *len = (size_t)(e - p);
  return p;
}

static const char *find_pair_bytes(const char *at, const char *end, char first, size_t dist,
                                   char last) {
  for (; at < end; ++at) {
    if (*at == kCtrlZ || (at + dist < end && *at == first && at[dist] == last)) return at;
  }
  return end;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) static const char *find_pair32(const char *at, const char *end,
                                                               char first, size_t dist, char last) {
  const __m256i firsts = _mm256_set1_epi8(first), lasts = _mm256_set1_epi8(last),
                stops = _mm256_set1_epi8(kCtrlZ);
  for (; (size_t)(end - at) >= 64 + dist; at += 64) {
    __m256i h0 = _mm256_loadu_si256((const __m256i *)at);
    __m256i t0 = _mm256_loadu_si256((const __m256i *)(at + dist));
    __m256i h1 = _mm256_loadu_si256((const __m256i *)(at + 32));
    __m256i t1 = _mm256_loadu_si256((const __m256i *)(at + 32 + dist));
    __m256i a = _mm256_or_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(h0, firsts), _mm256_cmpeq_epi8(t0, lasts)),
        _mm256_cmpeq_epi8(h0, stops));
    __m256i b = _mm256_or_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(h1, firsts), _mm256_cmpeq_epi8(t1, lasts)),
        _mm256_cmpeq_epi8(h1, stops));
    __m256i any = _mm256_or_si256(a, b);
    if (_mm256_testz_si256(any, any)) continue;
    uint64_t found = (uint64_t)(uint32_t)_mm256_movemask_epi8(a) |
                     (uint64_t)(uint32_t)_mm256_movemask_epi8(b) << 32;
    return at + __builtin_ctzll(found);
  }
  return find_pair_bytes(at, end, first, dist, last);
}

__attribute__((target("avx512bw"))) static const char *find_pair64(const char *at, const char *end,
                                                                   char first, size_t dist,
                                                                   char last) {
  const __m512i firsts = _mm512_set1_epi8(first), lasts = _mm512_set1_epi8(last),
                stops = _mm512_set1_epi8(kCtrlZ);
  for (; (size_t)(end - at) >= 64 + dist; at += 64) {
    const __m512i head = _mm512_loadu_si512(at), tail = _mm512_loadu_si512(at + dist);
    const __mmask64 found =
        (_mm512_cmpeq_epi8_mask(head, firsts) & _mm512_cmpeq_epi8_mask(tail, lasts)) |
        _mm512_cmpeq_epi8_mask(head, stops);
    if (found) return at + __builtin_ctzll(found);
  }
  return find_pair_bytes(at, end, first, dist, last);
}
#endif

static int wide; /* 64, 32 or 0: the widest compare the processor offers */
static const char *find_pair(const char *at, const char *end, char first, size_t dist, char last) {
#if defined(__x86_64__)
  if (wide == 64) return find_pair64(at, end, first, dist, last);
  if (wide == 32) return find_pair32(at, end, first, dist, last);
#endif
  return find_pair_bytes(at, end, first, dist, last);
}

struct Day {
  unsigned files, nuked;
  uint32_t bytes; /* wraps, and is compared and shown as a 32-bit signed sum, as novlst's */
  char names[200 * 96];
  size_t names_len, line_len;
};

static char today[16];
static size_t today_len;
static const char *colour_file = "@X0F", *colour_nuke = "@X08";

/* The console as novlst's: on a terminal each line is shown at once in one write; anywhere
 * else the lines gather in a block of 64 KiB, written when it fills, before anything goes
 * to standard error, before the commit and at the exit. */
static char gathered[64 * 1024];
static size_t gathered_len;
static int console_decided, console_gathers;

static void write_out(const char *text, size_t length) {
  if (length > 0 && write(1, text, length) < 0) exit(2);
}

static void console_flush(void) {
  write_out(gathered, gathered_len);
  gathered_len = 0;
}

static void say(const char *format, ...) {
  char line[8192];
  va_list arguments;
  va_start(arguments, format);
  int length = vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length > (int)sizeof line - 1) length = (int)sizeof line - 1;
  if (!console_decided) {
    console_gathers = !isatty(1);
    console_decided = 1;
    if (console_gathers) atexit(console_flush);
  }
  if (!console_gathers) {
    write_out(line, (size_t)length);
    return;
  }
  if (gathered_len + (size_t)length > sizeof gathered) console_flush();
  memcpy(gathered + gathered_len, line, (size_t)length);
  gathered_len += (size_t)length;
}

static void pack(struct Day *day, const char *name, size_t len, int nuked) {
  if (day->line_len + len > 79 || day->names_len == 0) {
    if (day->names_len + 100 > sizeof day->names) return;
    if (day->names_len) memcpy(day->names + day->names_len, "\r\n", 2), day->names_len += 2;
    day->line_len = 0;
  } else {
    day->names[day->names_len++] = ' ';
    ++day->line_len;
  }
  size_t n = strlen(colour_nuke);
  if (nuked) memcpy(day->names + day->names_len, colour_nuke, n), day->names_len += n;
  memcpy(day->names + day->names_len, name, len);
  day->names_len += len;
  day->line_len += len;
  if (nuked) memcpy(day->names + day->names_len, colour_file, 4), day->names_len += 4;
}

/* An entry line (not empty, not beginning with a space) with the date at the date column. */
static void examine(struct Day *day, const char *line, const char *end) {
  if (line == end || *line == ' ') return;
  const char *after = line + kDateColumn + today_len;
  if (after > end || (after < end && *after != ' ')) return;
  /* The name, and the size behind it; a name of more than 12 characters whose 13th on are
   * digits is a name of 12 with a 9-digit size right behind it. */
  const char *name_end = memchr(line, ' ', (size_t)(end - line));
  if (!name_end) name_end = end;
  const char *size = name_end, *size_end;
  int joined = 0;
  if (name_end - line > 12) {
    const char *d = line + 12;
    while (d < name_end && *d >= '0' && *d <= '9') ++d;
    joined = d == name_end;
  }
  if (joined) {
    size = line + 12;
    size_end = name_end;
    name_end = line + 12;
  } else {
    while (size < end && *size == ' ') ++size;
    size_end = size;
    while (size_end < end && *size_end != ' ') ++size_end;
  }
  ++day->files;
  int nuked = size < size_end && (*size == '*' || *size == '>');
  if (nuked) {
    ++day->nuked;
  } else {
    uint32_t value = 0;
    for (const char *p = size; p < size_end && *p >= '0' && *p <= '9'; ++p) {
      value = value * 10 + (uint32_t)(*p - '0');
    }
    day->bytes += value;
  }
  pack(day, line, (size_t)(name_end - line), nuked);
}

/* The read block, aligned to a page (the system copies into such a buffer fastest), with
 * room before it for the start of a line that crosses into it. */
enum { kCarry = 4096 };
static char *block;

/* Counts the listing's entries dated today. 0 when it is missing. */
static int scan_listing(const char *path, int header, struct Day *day) {
  struct stat facts;
  int fd = open_regular(path, &facts);
  if (fd < 0) return 0;
  size_t kept = 0; /* a line that crosses into the next block */
  off_t left = facts.st_size;
  int skip = header, stopped = 0;
  for (;;) {
    ssize_t got = left > 0 ? read(fd, block, kBlock) : 0;
    if (got < 0) die("cannot read", path);
    left -= got;
    if (got == 0 && kept == 0) break;
    const char *start = block - kept, *end = block + got;
    if (got > 0) { /* whole lines only; the rest waits for the next block */
      const char *whole = end;
      while (whole > start && whole[-1] != '\n' && whole[-1] != '\r') --whole;
      if (whole == start) whole = end;
      end = whole;
    }
    while (skip > 0 && start < end) {
      while (start < end && *start != '\r' && *start != '\n' && *start != kCtrlZ) ++start;
      if (start < end && *start == kCtrlZ) {
        stopped = 1;
        break;
      }
      start += (start + 1 < end && start[0] == '\r' && start[1] == '\n') ? 2 : 1;
      --skip;
    }
    for (const char *at = start; !stopped && at < end; ++at) {
      at = find_pair(at, end, today[0], today_len - 1, today[today_len - 1]);
      if (at == end) break;
      if (*at == kCtrlZ) {
        stopped = 1;
        break;
      }
      if (memcmp(at, today, today_len) != 0 || at - start < kDateColumn) continue;
      const char *line = at - kDateColumn, *p;
      if (line != start && line[-1] != '\r' && line[-1] != '\n') continue;
      for (p = line; p < at && *p != '\r' && *p != '\n'; ++p) {
      }
      if (p != at) continue;
      const char *line_end = at + today_len;
      while (line_end < end && *line_end != '\r' && *line_end != '\n' && *line_end != kCtrlZ) {
        ++line_end;
      }
      examine(day, line, line_end);
      at = line_end;
      if (at < end && *at == kCtrlZ) {
        stopped = 1;
        break;
      }
    }
    if (stopped || got == 0) break;
    kept = (size_t)(block + got - end);
    if (kept > kCarry) kept = 0; /* a line of more than a page: none in a listing */
    memmove(block - kept, end, kept);
  }
  close(fd);
  return 1;
}

struct Pending {
  char temporary[48], target[24];
};
static struct Pending *pending;
static size_t pending_count;

/* Who the run is (read once): the ids a replacement compares with the replaced file's
 * owner, and the mask that takes bits off a new file's permissions. */
static uid_t self_user;
static gid_t self_group;
static mode_t creation_mask;

/* Writes `bytes` to a temporary file beside `target`, to be renamed at the commit. `replaced`:
 * the facts of the file it replaces, NULL for a new file (0666 less the mask). A file that
 * exists is replaced only where the system says it may be written, and its replacement keeps
 * its permissions, owner and group (each set only where the creation did not give it). */
static void write_file(const char *target, const char *bytes, size_t len,
                       const struct stat *replaced) {
  if (replaced && faccessat(AT_FDCWD, target, W_OK, AT_EACCESS) != 0) {
    die("may not write", target);
  }
  struct Pending *p = &pending[pending_count++];
  snprintf(p->target, sizeof p->target, "%s", target);
  snprintf(p->temporary, sizeof p->temporary, ".%s.floor-%zu", target, pending_count);
  const mode_t mode = replaced ? replaced->st_mode & 07777 : 0666 & ~creation_mask;
  int fd = open(p->temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
  if (fd < 0) die("cannot create", p->temporary);
  if ((mode & 0777 & ~creation_mask) != mode) fchmod(fd, mode);
  if (replaced && (replaced->st_uid != self_user || replaced->st_gid != self_group) &&
      fchown(fd, replaced->st_uid, replaced->st_gid) != 0 && replaced->st_gid != self_group) {
    if (fchown(fd, (uid_t)-1, replaced->st_gid) != 0) {
    } /* the group where the user is in it */
  }
  if (write(fd, bytes, len) != (ssize_t)len || close(fd) != 0) die("cannot write", p->temporary);
}

/* What a dry run asks of a file a run would write: that an existing one may be written and,
 * once for the directory, that it takes a new file. */
static int directory_checked;
static void check_writable(const char *target, int exists) {
  if (exists && faccessat(AT_FDCWD, target, W_OK, AT_EACCESS) != 0) die("may not write", target);
  if (!directory_checked && faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    die("may not create in", ".");
  }
  directory_checked = 1;
}

/* The four lines of a day, as in YESTERDA.<n>, from `text` (CR LF lines). */
static size_t lines_of(const char *text, size_t len, int first, int count, char *out) {
  size_t n = 0, l;
  for (int i = 0; i < count; ++i) {
    const char *line = line_at(text, text + len, first + i, &l);
    if (!line) l = 0;
    memcpy(out + n, line, l);
    memcpy(out + n + l, "\r\n", 2);
    n += l + 2;
  }
  return n;
}

int main(int argc, char **argv) {
  if (argc > 1 && strcmp(argv[1], "--version") == 0) {
    puts("floor");
    return 0;
  }
  const int counts_only = argc > 1 && strcmp(argv[1], "--counts") == 0;
  const int scan_only = counts_only || (argc > 1 && strcmp(argv[1], "--scan") == 0);
#if defined(__x86_64__)
  __builtin_cpu_init();
  wide = __builtin_cpu_supports("avx512bw") ? 64 : __builtin_cpu_supports("avx2") ? 32 : 0;
#endif
  /* One listing of the working directory, as novlst takes one to find its own files in any
   * letter case (the floor handles none but the upper-case ones, and refuses the others) and,
   * in a run, under the lock, to remove the litter of a killed run. */
  int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) die("cannot open", ".");
  /* Run by root, it works as the owner of the directory, and refuses a directory of root's
   * that others may write. */
  if (geteuid() == 0) {
    struct stat owner;
    if (fstat(dir, &owner) != 0) die("cannot examine", ".");
    if (owner.st_uid == 0) {
      if ((owner.st_mode & S_IWOTH) || ((owner.st_mode & S_IWGRP) && owner.st_gid != 0)) {
        die("others may write", ".");
      }
    } else {
      const struct passwd *account = getpwuid(owner.st_uid);
      const gid_t group = account ? account->pw_gid : owner.st_gid;
      if ((account ? initgroups(account->pw_name, group) : setgroups(0, NULL)) != 0 ||
          setgid(group) != 0 || setuid(owner.st_uid) != 0) {
        die("cannot become the owner of", ".");
      }
    }
  }
  if (!scan_only && flock(dir, LOCK_EX | LOCK_NB) != 0) die("cannot lock", ".");
  /* A journal left by a killed commit would be finished first. */
  if (!scan_only) {
    int left = open("FLOOR.JNL", O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (left >= 0) die("an interrupted commit:", "FLOOR.JNL");
  }
  if (!scan_only) {
    self_user = geteuid();
    self_group = getegid();
    creation_mask = umask(0);
    umask(creation_mask);
  }
  DIR *listing = fdopendir(dup(dir));
  if (!listing) die("cannot list", ".");
  for (struct dirent *entry; (entry = readdir(listing)) != NULL;) {
    const char *name = entry->d_name;
    if (name[0] == '.') {
      if (!scan_only && strstr(name, ".floor-")) unlink(name);
    } else if ((strncasecmp(name, "YESTERDA.", 9) == 0 && strncmp(name, "YESTERDA.", 9) != 0) ||
               (strncasecmp(name, "RECORD.", 7) == 0 && strncmp(name, "RECORD.", 7) != 0) ||
               (strncasecmp(name, "NOVLST.", 7) == 0 && strncmp(name, "NOVLST.", 7) != 0)) {
      die("an own file in another letter case:", name);
    }
  }
  closedir(listing);
  time_t now = time(NULL);
  struct tm local;
  localtime_r(&now, &local);
  today_len = strftime(today, sizeof today, "%m-%d-%y", &local);
  char clock[16];
  strftime(clock, sizeof clock, "%H:%M:%S", &local);

  size_t cfg_len, cnf_len, main_len, conf_len, l;
  char *cfg = slurp("NOVLST.CFG", &cfg_len, NULL);
  char *cnf = slurp("NOVLST.CNF", &cnf_len, NULL);
  if (!cfg || !cnf) die("cannot open", "NOVLST.CFG or NOVLST.CNF");
  const char *line = line_at(cfg, cfg + cfg_len, 1, &l);
  char main_path[4096];
  snprintf(main_path, sizeof main_path, "%.*s", (int)l, line);
  line = line_at(cfg, cfg + cfg_len, 6, &l);
  const int header = line ? atoi(line) : 0;
  char *host_main = slurp(main_path, &main_len, NULL);
  if (!host_main) die("cannot open", main_path);
  line = line_at(host_main, host_main + main_len, 31, &l);
  if (!line) die("too short:", main_path);
  char conf_path[4096];
  snprintf(conf_path, sizeof conf_path, "%.*s", (int)l, line);
  char *conf = slurp(conf_path, &conf_len, NULL);
  if (!conf) die("cannot open", conf_path);

  /* The listed numbers, and the start of every line of the conference file. */
  int numbers[32768], count = 0;
  for (char *p = cnf, *e; count < 32768; p = e) {
    long n = strtol(p, &e, 10);
    if (e == p) break;
    numbers[count++] = (int)n;
  }
  size_t line_count = 0, line_cap = 1024;
  const char **starts = malloc(line_cap * sizeof *starts);
  for (const char *p = conf, *end = conf + conf_len; p < end;) {
    if (line_count == line_cap) starts = realloc(starts, (line_cap *= 2) * sizeof *starts);
    starts[line_count++] = p;
    while (p < end && *p != '\r' && *p != '\n') ++p;
    p += (p + 1 < end && p[0] == '\r' && p[1] == '\n') ? 2 : (p < end ? 1 : 0);
  }

  block = (char *)aligned_alloc(4096, kCarry + kBlock) + kCarry;
  pending = malloc(sizeof *pending * 3 * (size_t)(count + 1));
  static struct Day day;
  char buffer[32768], old[4096];
  for (int i = 0; i < count; ++i) {
    const int n = numbers[i];
    const size_t first = (size_t)n * 33;
    if (n < 0 || first + 15 > line_count) continue;
    size_t name_len = strcspn(starts[first], "\r\n");
    const char *name = starts[first];
    char listing[4096];
    snprintf(listing, sizeof listing, "%.*s", (int)strcspn(starts[first + 14], "\r\n"),
             starts[first + 14]);
    day.files = day.nuked = 0;
    day.bytes = 0;
    day.names_len = day.line_len = 0;
    if (!scan_listing(listing, header, &day)) continue;
    if (!counts_only) {
      say("Reading novlst.cnf                       DONE.\n");
      say("Reading %.*s\n", (int)name_len, name);
      if (!scan_only) say("Creating bulletin for %.*s\n", (int)name_len, name);
    }

    char figures[128];
    int figures_len = snprintf(figures, sizeof figures, "%s\r\n%d\r\n%u\r\n%u\r\n", today,
                               (int32_t)day.bytes, day.files, day.nuked);
    /* YESTERDA.<n>: today, then the previous day (the old latest one on a new day). */
    char path[24];
    snprintf(path, sizeof path, "YESTERDA.%d", n);
    size_t old_len = 0;
    struct stat facts;
    char *history = slurp(path, &old_len, &facts);
    size_t len = (size_t)figures_len;
    memcpy(buffer, figures, len);
    if (!history) {
      memcpy(buffer + len, figures, (size_t)figures_len);
      len += (size_t)figures_len;
    } else {
      const char *date = line_at(history, history + old_len, 1, &l);
      const int same_day = date && l == today_len && memcmp(date, today, l) == 0;
      len += lines_of(history, old_len, same_day ? 5 : 1, 4, buffer + len);
    }
    const int history_held = history && old_len == len && memcmp(history, buffer, len) == 0;
    if (!scan_only && !history_held) write_file(path, buffer, len, history ? &facts : NULL);
    if (scan_only && !counts_only && !history_held) check_writable(path, history != NULL);
    free(history);
    /* RECORD.<n>: today's figures when they have at least the stored bytes. */
    snprintf(path, sizeof path, "RECORD.%d", n);
    char *record = slurp(path, &old_len, &facts);
    long stored = record ? strtol(record, NULL, 10) : 0;
    int record_written = !record || stored <= (long)(int32_t)day.bytes;
    if (record_written) {
      len = (size_t)snprintf(old, sizeof old, "%d\r\n%u\r\n%s\r\n%u\r\n", (int32_t)day.bytes,
                             day.files, today, day.nuked);
      record_written = !(record && old_len == len && memcmp(record, old, len) == 0);
      if (!scan_only && record_written) write_file(path, old, len, record ? &facts : NULL);
      if (scan_only && !counts_only && record_written) check_writable(path, record != NULL);
    }
    free(record);
    if (counts_only) {
      printf("%d %u %u %d\n", n, day.files, day.nuked, (int32_t)day.bytes);
      continue;
    }
    if (scan_only) { /* what novlst --dry-run shows */
      say("  PCBOARD.DAT:     %s\n", main_path);
      say("  Conference file: %s\n", conf_path);
      say("  Listing:         %s\n", listing);
      say("  Uploads of %s: %u files, %u nuked, %d bytes\n", today, day.files, day.nuked,
          (int32_t)day.bytes);
      char writes[64];
      int at = 0;
      if (!history_held) at += snprintf(writes + at, sizeof writes - at, "YESTERDA.%d, ", n);
      if (record_written) at += snprintf(writes + at, sizeof writes - at, "RECORD.%d, ", n);
      snprintf(writes + at, sizeof writes - at, "NOVLST.%d", n);
      say("  A run writes:    %s\n", writes);
      snprintf(path, sizeof path, "NOVLST.%d", n);
      struct stat bulletin;
      check_writable(path, lstat(path, &bulletin) == 0);
      say("  Bulletin from:   default title, default footer\n");
      continue;
    }
    /* NOVLST.<n>: the bulletin, in novlst's default layout: title, rule, the name lines
     * centred, rule, the figures of today, the previous day and the record. */
    static const char rule[] =
        "-----------------------------------------------------------------------------";
    len = (size_t)snprintf(buffer, sizeof buffer,
                           "@X07%19sNewarrivals - files uploaded on %s\r\n"
                           "@X08%s\r\n",
                           "", today, rule);
    for (const char *names = day.names, *end = day.names + day.names_len; names < end;) {
      const char *stop = memchr(names, '\r', (size_t)(end - names));
      if (!stop) stop = end;
      const int pad = (78 - (int)(stop - names)) / 2;
      len += (size_t)snprintf(buffer + len, sizeof buffer - len, "@X08%*s%.*s\r\n",
                              pad > 0 ? pad : 0, "", (int)(stop - names), names);
      names = stop + 2;
    }
    for (int figure = 0; figure < 3; ++figure) {
      static const char *const labels[] = {
          "Newarrivals in bytes: ", "Yesterdays uls in bytes: ", "Record in upload bytes: "};
      if (figure == 0) {
        len += (size_t)snprintf(buffer + len, sizeof buffer - len,
                                "@X08%s\r\n@X08Newarrivals in @X07%.*s@X08 at @X07%s@X08. "
                                "(@X07%s@X08)\r\n",
                                rule, (int)name_len, name, clock, today);
      }
      len += (size_t)snprintf(buffer + len, sizeof buffer - len,
                              "@X08%s@X07%d@X08 (@X07%u files@X08) (@X07%s@X08) "
                              "(@X07%u files nuked@X08)\r\n",
                              labels[figure], (int32_t)day.bytes, day.files, today, day.nuked);
    }
    len += (size_t)snprintf(buffer + len, sizeof buffer - len, "\r\n@WAIT@\r\n");
    snprintf(path, sizeof path, "NOVLST.%d", n);
    write_file(path, buffer, len, lstat(path, &facts) == 0 ? &facts : NULL);
  }
  if (scan_only) return 0;
  console_flush();

  /* The commit, as novlst's: a journal of the renames written to a temporary file beside
   * the others, one flush of the file system, the journal put in place and the directory
   * flushed, the renames, the directory flushed, the journal removed. */
  if (pending_count == 0) return 0;
  static const char journal[] = "FLOOR.JNL", journal_temporary[] = ".FLOOR.JNL.floor-0";
  size_t journal_cap = 64 + pending_count * 96, journal_len = 0;
  char *journal_text = malloc(journal_cap);
  journal_len += (size_t)snprintf(journal_text, journal_cap, "floor journal 1\n");
  for (size_t i = 0; i < pending_count; ++i) {
    journal_len +=
        (size_t)snprintf(journal_text + journal_len, journal_cap - journal_len,
                         "rename %zu %zu\n%s\n%s\n", strlen(pending[i].temporary),
                         strlen(pending[i].target), pending[i].temporary, pending[i].target);
  }
  journal_len += (size_t)snprintf(journal_text + journal_len, journal_cap - journal_len,
                                  "end %zu\n", pending_count);
  if (journal_len > 16 * 1024 * 1024) die("a journal too large for", ".");
  int fd = open(journal_temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 || write(fd, journal_text, journal_len) != (ssize_t)journal_len || close(fd) != 0) {
    die("cannot write", journal_temporary);
  }
  if (syncfs(dir) != 0) die("cannot flush", ".");
  if (rename(journal_temporary, journal) != 0 || fsync(dir) != 0) die("cannot put", journal);
  for (size_t i = 0; i < pending_count; ++i) {
    if (rename(pending[i].temporary, pending[i].target) != 0) {
      die("cannot rename", pending[i].temporary);
    }
  }
  if (fsync(dir) != 0) die("cannot flush", ".");
  if (unlink(journal) != 0 || close(dir) != 0) die("cannot remove", journal);
  return 0;
}
