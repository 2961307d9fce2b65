// The platform layer: every call the program makes to the operating system (files, the lock
// of the working directory, the clock, the console) goes through this interface, implemented
// once per system (platform_posix.cpp, platform_windows.cpp). Paths are UTF-8 bytes; a failure
// is an errno code (0 is success), which systemError() turns into the run's FileError.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An open file, a directory held for its lock, or the console.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

enum class Kind { kRegular, kDirectory, kOther };  // kOther: a device, a pipe, a socket

// ---------------------------------------------------------------------------------------------
// Open files

// What one look at a file found.
struct FileFacts {
  Kind kind = Kind::kOther;
  std::uint64_t size = 0;  // in bytes, for a regular file
  // Who may do what with the file, as createTemporaryBeside() copies it to a replacement:
  // on POSIX systems the permission bits (st_mode & 07777) and the owner's user and group
  // ids. Systems without them may keep there what their createTemporaryBeside() needs.
  // Windows keeps the file's attributes (FILE_ATTRIBUTE_...) in `mode`.
  std::uint32_t mode = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  // Which file it is (POSIX: st_dev and st_ino), so that a file opened can be told from one
  // put in its place since it was looked at; 0 and 0 where the system does not tell.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// False when `a` and `b` are known to be two different files; true when they are one file,
// or where the system gives no identity to compare.
bool sameFile(const FileFacts& a, const FileFacts& b);

// Opens the existing file at `path` for reading, sets `file` and what it is in `facts`, and
// returns 0. Never waits for a writer: a pipe that has none opens at once and reads as ended;
// reads of anything but a regular file then block as usual. A missing file gives ENOENT
// (ENOTDIR when a directory of the path is a file), anything else the system's code.
// With `followLink` false a path whose last part is a symbolic link is not followed and
// gives ELOOP: a file opened that way is its own write target (findWriteTarget() would give
// `path`, existing, with these facts), and ENOENT then means that nothing at all, not even a
// dangling link, has that name.
int openForReading(const std::string& path, FileHandle& file, FileFacts& facts,
                   bool followLink = true);

// Reads up to `size` bytes into `data` and sets `count` (0 at the end of the file); returns
// 0. An interrupted read is retried. On failure returns the system's code (EISDIR for a
// directory) and `count` is 0.
int readSome(FileHandle file, char* data, std::size_t size, std::size_t& count);

// Writes up to `size` bytes and sets `count`, which may be less than `size` when the disk
// takes only part; returns 0. An interrupted write is retried. On failure returns the
// system's code (ENOSPC for a full disk) and `count` is 0.
int writeSome(FileHandle file, const char* data, std::size_t size, std::size_t& count);

// Closes `file`; returns 0. The handle is gone even when this fails, with the system's code
// of a write the disk refused late.
int closeFile(FileHandle file);

// ---------------------------------------------------------------------------------------------
// Writing a file: in place for a device, otherwise a temporary file beside the target

// The file that writing a path replaces, and what is there now.
struct WriteTarget {
  std::string path;     // symbolic links followed, so that a link stays and its file is replaced
  bool exists = false;  // something that can be examined is there
  FileFacts facts;      // what it is, when it exists
  // A descriptor of this process reached through its link (/dev/stdout, /proc/self/fd/1):
  // `path` is that link, which only the system can follow. It is written in place, as no
  // rename can replace what a descriptor holds.
  bool descriptor = false;
  // A symbolic link on the way that may not be followed: its owner is neither the user
  // running nor the owner of the directory that holds it, so someone else put it there.
  // `path` is then that link, nothing behind it was looked at, and `exists` is false.
  bool untrustedLink = false;
  std::string linkOwner;  // the untrusted link's owner: the user's name, else the number
  // A link the walk could not get past (one that cannot be read, a loop, on Windows one
  // whose file the system cannot name): `path` is that link, which only the system follows.
  bool unresolvedLink = false;
};

// Follows `path` through symbolic links to the file that writing it replaces: a path that is
// no link, or a link that cannot be read, is its own target. A link is followed only when
// its owner is the user running or the owner of its directory (else `untrustedLink`); a link
// to one of the process's own descriptors ends the walk (`descriptor`). Each step looks at
// the name without following it; a link found then opens the directory that holds the name
// and the name itself without following it, and is judged and read through that one
// descriptor, so that a link swapped in between cannot pass for the one judged; `facts`
// (with the file's identity) are of the file found.
// Never fails: what cannot be examined (nothing there, a directory of the path missing) does
// not exist.
// Windows has no owners to compare here: its links need a privilege to be made at all, so
// every link counts as trusted there.
WriteTarget findWriteTarget(const std::string& path);

// Sets `kind` to what `path` names after following links and returns 0. Nothing by that
// name gives ENOENT; a path that cannot be examined gives the system's code.
int kindOfPath(const std::string& path, Kind& kind);

// Opens the existing non-regular file at `path` (a device, a pipe, a descriptor of this
// process through its link) for writing in place and sets `file`; returns 0. Never waits: a
// pipe with no reader fails with ENXIO. A directory gives EISDIR, anything else the system's
// code.
int openInPlace(const std::string& path, FileHandle& file);

// Creates a new empty file in the directory of `target.path`, named "." + the target's name
// + ".novlst-" + six letters or digits (own_file_names.hpp), open for writing; sets `file` and
// `temporaryPath` and returns 0. It gets the permission bits (and, where the system allows, the
// owner and group) of an existing target, as `target.facts` gives them, otherwise those of a
// new file. Whether an existing target may be replaced at all is the caller's question, asked
// of mayReplace() first; POSIX systems do not ask it again here (Windows does). A directory
// that takes no new file fails with the system's code (EACCES); a full disk gives ENOSPC.
// `target` is taken as findWriteTarget() gave it. Nothing is left behind on failure.
// What the process is, for the files it makes: the user and group it works as and the
// permission bits new files are made without. Read once by whoever makes many files (the
// run's pending writes, after a root run became the board's user) and handed to
// createTemporaryBeside(), which then needs to ask the system nothing about the new file.
struct ProcessIdentity {
  std::uint32_t user = 0;
  std::uint32_t group = 0;
  std::uint32_t creationMask = 0;
};
ProcessIdentity readProcessIdentity();

// `identity`, when given, is what the process is (see ProcessIdentity); without it the new
// file itself is looked at to see what it was given.
int createTemporaryBeside(const WriteTarget& target, const ProcessIdentity* identity,
                          FileHandle& file, std::string& temporaryPath);

// Whether this process may replace the existing `target` (write it, as writing it in place
// would need): 0, or the system's code (EACCES). Asked of the system for this process, so
// that capabilities and access lists count as they would for an open. 0 for a target that
// does not exist.
int mayReplace(const WriteTarget& target);

// Whether `directory` ("" for the working directory) takes a new file from this process: 0,
// or the system's code (EACCES, EROFS). Windows tells only when a file is made: always 0.
int mayCreateIn(const std::string& directory);

// The reason, in words, why this process may not replace the existing `target`, for an error
// that names it, after mayReplace() gave `error`: "owned by root; bbs may not write it" where
// files have owners and the refusal is one of permission; the system's words otherwise.
std::string replaceRefusal(const WriteTarget& target, int error);

// Puts the file at `from` in the place of `to` in one step (readers see the old file or the
// new one) and returns 0; the system's code on failure, with both files as they were.
// Windows replaces a file that another program has open only when every holder shares its
// deletion and the system offers the POSIX-semantics rename (Windows 10 1607 or later, on
// NTFS); a target held otherwise is tried again for two seconds, and then gives EACCES.
int replaceFile(const std::string& from, const std::string& to);

// Makes sure, before a commit's first rename, that the existing file `target` can be replaced
// now, and keeps it so until `hold` is closed with closeFile(); `hold` is kNoFile when there
// is nothing to keep (POSIX, which replaces a file whoever holds it open, and a target that
// does not exist). Windows opens it for deletion, sharing everything, so that no program can
// take it without sharing its deletion meanwhile: a target another program holds so is tried
// again for two seconds, as replaceFile() does, and then gives EACCES, with `holder` the name
// of that program where the system tells it (else empty). The hold must be closed right
// before the target's own rename. Anything else that stands in the way is left for the
// rename to report: 0.
int holdForReplacing(std::string_view target, FileHandle& hold, std::string& holder);

// True when anything exists by the name `path`, a dangling symbolic link too. Never fails.
bool entryExists(const std::string& path);

// What an entry of a directory is, its last name not followed, for a file the run takes
// instructions from and must know who put there.
struct EntryFacts {
  bool link = false;  // a symbolic link (on Windows a reparse point); `facts` are its own
  FileFacts facts;
  // Its owner is the user running or the owner of the directory that holds it: someone who
  // could have put anything there anyway. Windows has no such owners to compare: always true.
  bool trustedOwner = true;
  std::string ownerName;  // the owner's user name, else its number; empty on Windows
};

// Sets `entry` to what `path` itself is and returns 0: one look at it, and when it exists
// one at its directory (and the user database for an owner that is not trusted). Nothing by
// that name gives ENOENT, anything else the system's code.
int examineEntry(const std::string& path, EntryFacts& entry);

// Sets `absolute` to the absolute path of the existing `path`, with links, "." and ".."
// resolved, and returns 0; the system's code (ENOENT for a missing path) otherwise.
int absolutePath(const std::string& path, std::string& absolute);

// Removes the file at `path` and returns 0; ENOENT when there is none, else the system's code.
int removeFile(const std::string& path);

// ---------------------------------------------------------------------------------------------
// Making written files durable

// Collects the written files of a run and makes their data durable before they are put in
// place. POSIX keeps one handle per file system and flushes each file system once (syncfs),
// instead of once per file; Windows flushes each file as it is noted (FlushFileBuffers), as
// flushing a whole volume needs an administrator.
class DiskFlush {
 public:
  DiskFlush() = default;
  DiskFlush(const DiskFlush&) = delete;
  DiskFlush& operator=(const DiskFlush&) = delete;
  ~DiskFlush();  // lets go of what it keeps, flushing nothing

  // Notes `file`, a file of `directory` open for writing and written whole, before it is
  // closed: flush() makes its data durable. `label` names it in an error. Returns 0, or the
  // system's code (then the file's data is not covered). POSIX flushes file systems, so the
  // first file noted in a directory stands for those noted there after it, which cost
  // nothing; Windows flushes each file here, as it is noted.
  int note(FileHandle file, const std::string& directory, const std::string& label);
  // Makes the data of every file noted so far durable and forgets them; returns 0. On
  // failure returns the system's code and sets `failedLabel` to the label of a file whose
  // data may not be on the disk; the rest are forgotten too.
  int flush(std::string& failedLabel);

 private:
  struct Kept {
    std::uint64_t fileSystem;
    FileHandle file;
    std::string label;
  };
  std::vector<Kept> kept_;
  std::vector<std::string> directories_;  // those whose file system a kept file covers
};

// Makes the entries of `directory` durable (the names just renamed into it) and returns 0;
// the system's code when the directory cannot be opened or flushed. Windows has nothing to do
// here: its replacement writes the new name through to the disk before it returns.
int flushDirectory(const std::string& directory);

// ---------------------------------------------------------------------------------------------
// The working directory

inline constexpr int kLockHeld = EWOULDBLOCK;

// Takes an exclusive lock of `directory` that no other holder (another process, or another
// call here) can take at once, and sets `lock`; returns 0. The lock is held until `lock` is
// closed with closeFile() or the process ends, however it ends, so it cannot go stale: POSIX
// locks the directory itself; Windows, which locks no directory, locks a hidden file in it,
// NOVLST.LCK, that goes with the lock and is no file of the run. Never waits: only a lock
// another holder has gives kLockHeld; a directory (or on Windows a NOVLST.LCK) that cannot be
// opened gives the system's code, and `problem` says in words what is wrong where the code
// alone would not (Windows: "NOVLST.LCK is a directory"); otherwise it is left empty.
int lockDirectory(const std::string& directory, FileHandle& lock, std::string& problem);

// Who a run in the working directory works as. Root's run in a directory that another user
// owns works as that user: whatever their links lead to, and whatever a file of theirs
// names, the run can then reach only what they could reach themselves, and the files it
// makes are theirs.
struct RunUser {
  enum class Change {
    kNone,     // the process stays who it is (always on Windows)
    kOwner,    // root, in a directory of `user`: works as that user
    kRefused,  // root, in a directory of root's that others may write
  };
  Change change = Change::kNone;
  std::uint32_t user = 0;   // kOwner: the directory's owner
  std::uint32_t group = 0;  // kOwner: their primary group, else the directory's group
  bool account = false;     // kOwner: the owner has an entry in the user database
  std::string name;         // kOwner: their user name, else the number
};

// Sets `runUser` to what a run of this process in the working directory works as, and returns
// 0; the system's code when the directory cannot be examined. kRefused for a directory of
// root's that a group other than root's, or everyone, may write (sticky or not: a regular
// file planted there would aim the run just as well as a link).
int examineRunUser(RunUser& runUser);

// For a run that is to work as `runUser`: gives the file `name` of the working directory to
// that user (and to their group, where it had root's) when it is a regular file that root
// owns; opened without following a link, and changed through that descriptor. Returns 0
// (also when there is nothing to change, or nothing by that name); the system's code else.
int giveToRunUser(const std::string& name, const RunUser& runUser);

// Makes the process `runUser` for good: its supplementary groups (those of the user database,
// none for an owner without an entry), its group, then its user id. Returns 0, or the
// system's code, and then the process may have dropped some of its rights already.
int becomeRunUser(const RunUser& runUser);

// Sets `names` to the names in `directory` ("." and ".." left out, in no order) and returns
// 0; the system's code when it cannot be read. With `links`, sets it to those of the names
// that are symbolic links (on Windows reparse points), at no extra look where the listing
// tells it.
int listDirectory(const std::string& directory, std::vector<std::string>& names,
                  std::vector<std::string>* links = nullptr);

// ---------------------------------------------------------------------------------------------
// Clock and console

struct LocalTime {
  int year = 1970, month = 1, day = 1;  // month 1 to 12
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  int dayOfWeek = 0;  // 0 is Sunday
};

// The local date and time, both taken from one instant so they cannot straddle midnight.
LocalTime readLocalClock();

FileHandle standardInput();
FileHandle standardOutput();
FileHandle standardError();

// True when `file` is a terminal (on Windows a console); false for anything else and for no
// file at all.
bool isTerminal(FileHandle file);

// Makes the terminal `file` act on ANSI colour escapes and gives true; false when it cannot
// (a Windows console without virtual-terminal mode), and then no escape may be written to it.
// A console mode changed for it is put back when the program ends.
bool enableColourEscapes(FileHandle file);

// Writes the UTF-8 `text` to the console `file`, retrying short writes; gives false, with what
// was written written, when the console takes no more. A file or pipe gets the bytes as they
// are, but on Windows with every line end LF made CR LF; a Windows console gets the text as
// UTF-16, so that no character is split.
bool writeConsole(FileHandle file, std::string_view text);

// The same, giving 0, or the system's code of the write that failed (ENOSPC when the system
// takes none of the bytes and names no error, as a full disk may).
int writeAll(FileHandle file, std::string_view text);

// Keeps the process running when the reader of a pipe it writes goes away: such a write then
// fails with EPIPE instead of ending the run before its files are put in place. Windows never
// ends a process for it.
void ignoreBrokenPipes();

// The program's arguments, its name first, as UTF-8 (Windows hands them over as UTF-16).
std::vector<std::string> programArguments(int argc, char** argv);

// The arguments after the program's name, as UTF-8, with names in place of wildcards as a
// POSIX shell hands them over: on Windows, whose shell expands none, an argument with "*" or
// "?" in its last name is replaced by the names it matches, in byte order (names beginning
// with "." only when the pattern does); one that matches nothing, and "/?", stay as they are.
std::vector<std::string> expandedArguments(int argc, char** argv);

// True where expandedArguments expands the wildcards itself (Windows): an argument that still
// holds one in its last name then matched no file.
bool expandsNamePatterns();

// True when `argument` is this system's own way of asking a program for its help, besides
// --help and -h: "/?" on Windows; nothing on POSIX, where "/?" is a path.
bool isSystemHelpSwitch(std::string_view argument);

// The examples the program's --help gives, as this system's users type them.
struct HelpExamples {
  std::string_view driveDirectory;  // the DIR of "--drive C=DIR", a board's drive C: copied here
  std::string_view shell;           // the shell that works out yesterday's date ...
  std::string_view yesterday;       // ... with this value of --date
};
HelpExamples helpExamples();

// ---------------------------------------------------------------------------------------------
// Errors and paths

// True when `error` says the disk cannot take a write: it is full, the user's quota is used up
// or the file may grow no larger (ENOSPC, EDQUOT where the system has it, EFBIG).
bool isDiskFull(int error);

// The separator this system writes between the names of a path ('/'; '\' on Windows), and
// whether `c` separates names ('/'; '/' or '\' on Windows), and all the characters that
// separate names, for a search of a whole path at once ("/"; both on Windows).
char pathSeparator();
bool isPathSeparator(char c);
std::string_view pathSeparators();

// The length of the root an absolute `path` begins with: 1 for "/"; on Windows 3 for "C:\"
// and the length of "\\server\share\" for a network path. 0 for a relative path (on
// Windows "\PCB" and "C:PCB" too, which depend on the current drive or its directory).
std::size_t absoluteRootLength(std::string_view path);

// True where a drive-letter path such as "C:\PCB\PCBOARD.DAT" names a file of this system
// as it stands (Windows); false where such a path means nothing unless its drive is mapped.
bool drivePathsAreNative();

// True where the system takes names that differ only in letter case for one file (Windows);
// false where they name different files (POSIX), so that a name must be looked for in the
// directory's listing to be found in another case.
bool namesIgnoreCase();

// A path read as bytes from one of the host's files, as this program names it: unchanged on
// POSIX, where names are bytes; on Windows, where names are UTF-8 here and UTF-16 on disk,
// every byte above 127 is taken as code page 437, the character set DOS wrote it in. Sets
// `path`, whose room is reused: a run names a path for every conference.
void hostPathBytesToPath(std::string_view bytes, std::string& path);

// ---------------------------------------------------------------------------------------------
// Shared libraries

// A library loadSystemLibrary() loaded; kNoLibrary for none.
using LibraryHandle = void*;
constexpr LibraryHandle kNoLibrary = nullptr;

// Loads the shared library `name` ("libsqlite3.so.0") the way the system loads the libraries
// a program is linked with (on Windows from the system's directory only, never from the
// current one), for a part of the program that only some boards need. Gives kNoLibrary, with
// the system's reason in `problem`, when it cannot.
LibraryHandle loadSystemLibrary(const char* name, std::string& problem);

// The address of the function `symbol` in `library`, or nullptr when it has none.
void* librarySymbol(LibraryHandle library, const char* symbol);

void unloadLibrary(LibraryHandle library);

}  // namespace platform
