// LineFile: a text file bound to a path and handled one line at a time, the way the host's
// files are laid out. Lines are written with CR LF; on reading a line ends at a CR (an LF right
// behind it goes with it) or at a lone LF, as files that passed through Linux tools have them,
// and a Ctrl-Z ends the file wherever it stands. Reading is buffered in large blocks. Every
// operation but probe() is guarded: a failure throws FileError.
//
// Writing never touches an existing regular file: the lines go to a temporary file beside the
// target, and only a file written whole replaces it, in one rename. An own file bound with the
// run's PendingVersions (bindOwnFile) hands that file over instead, so that the rename waits
// for the run's commit, and reading the path until then reads the new version; otherwise
// close() renames. When no
// temporary file can be made (a directory that takes no new file, a full disk) opening fails and
// the old file stays, as it does for an existing file this process may not write. Devices and pipes
// are written in place. A LineFile destroyed while writing throws its work away.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_error.hpp"
#include "files/pending_versions.hpp"
#include "platform/platform.hpp"
#include "text/byte_mask.hpp"
#include "text/short_text.hpp"

// What probing a path found. Only a regular file (after following links) is present:
// a directory, a device or a pipe could hold the run forever or mean nothing as a text.
struct Presence {
  enum class State { kPresent, kMissing, kNotRegular, kUnreadable };
  State state = State::kMissing;
  int error = 0;           // the system's code when unreadable
  bool directory = false;  // kNotRegular: a directory
  bool present() const { return state == State::kPresent; }
  // "missing", "not a regular file", "unreadable (Permission denied)".
  std::string describe() const;
};

// A path as the program uses it: whole, without the spaces and tabs that may trail it in a
// line of the host's files (DOS paths never end in blanks).
std::string_view wholePath(std::string_view path);

// The blocks of closed LineFiles, kept for the next file given the same pool: a run opens
// several files per conference, and a fresh block each time would cost the system calls of
// mapping and unmapping it. The pool must outlive the files given it.
class BlockPool {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool();

  // A block of `size` bytes (LineFile's block size), kept or new.
  char* take(std::size_t size);
  // Keeps `block` for the next take(), or frees it when enough are kept.
  void give(char* block);

  static char* allocate(std::size_t size);
  static void release(char* block);

  // The room of a temporary file's name, kept as the blocks are: every file a run writes is
  // named, and a name longer than a short string would otherwise be allocated each time.
  std::string takeNameRoom() { return std::move(nameRoom_); }
  void giveNameRoom(std::string&& room) {
    if (room.capacity() > nameRoom_.capacity()) nameRoom_ = std::move(room);
  }

 private:
  static constexpr std::size_t kMax = 4;
  char* blocks_[kMax] = {};
  std::size_t count_ = 0;
  std::string nameRoom_;
};

class LineFile {
 public:
  // A file whose block comes from `blocks` and goes back there, when given; else its own.
  explicit LineFile(BlockPool* blocks = nullptr) : buffer_(nullptr, BlockDelete{blocks}) {}
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  ~LineFile();

  // Sets the path, as wholePath() gives it; the file must not be open. An empty path, or one
  // holding a NUL byte, names no file: probe() gives false and opening it fails with ENOENT.
  void bind(std::string_view path);
  // bind() for one of the program's own files in the working directory (its settings, list,
  // templates, statistics and bulletins), whatever name it was found under. Such a file is
  // reached through a symbolic link, for reading as for writing, only where the user running
  // or the directory's owner made the link: any other link ends the open (check() too) with
  // error 13, naming the file and the link's owner. What is read is the file the links were
  // judged on, never a link put in its place since. Writing applies that rule to every path.
  // With `pending`, a file written whole is handed to it at close(), and reading the path
  // reads the version pending there, if any; without, close() puts it in place.
  void bindOwnFile(std::string_view name, PendingVersions* pending = nullptr);
  // bind() for a file that is never read through a symbolic link: the commit's journal,
  // read as bytes (openBytes).
  void bindUnlinked(std::string_view path);
  const std::string& path() const { return path_; }

  // True when the bound path names a regular file that can be opened for reading. Never
  // fails (but for an own file's link that may not be followed) and leaves the file bound;
  // a present file is kept open for the openRead that follows, so that the two take one
  // open.
  bool probe() { return check().present(); }
  // probe() with the reason: missing (nothing by that name, or an unusable path), not a
  // regular file, or unreadable with the system's code. Leaves errno as it was. Throws only
  // for an own file reached through a link that may not be followed, or whose entry another
  // program keeps changing while it is opened (error 13).
  Presence check();

  // Opens for reading from the start. Closes the file first when it is open.
  void openRead();
  // Right after openRead(), for a file of plain text lines that a sysop may have saved with
  // any editor: skips a UTF-8 byte-order mark at its very start, which editors on Windows
  // write. Gives false, with the file closed, for a file in UTF-16 (a UTF-16 byte-order mark,
  // or a NUL byte in its first line or right behind it), of which no line reads as text.
  // Throws FileError when the first block cannot be read.
  bool beginText();
  // openRead() for a file bound with bindUnlinked, read as bytes rather than as lines: opens
  // it without following a link (ELOOP for one) and gives 0, with the file's facts as opened
  // in `facts`, or the system's code without throwing.
  int openBytes(platform::FileFacts& facts);
  // Right after openBytes() for a regular file: appends its bytes to `bytes`, a Ctrl-Z being a
  // byte as any other, and gives true; false when it did not hold exactly the size it had
  // when it was opened, having changed while it was read. Throws FileError when a read fails.
  bool readAllBytes(std::string& bytes);
  // Starts a new, empty version of the file (see the replacement above). Fails before
  // anything is written when an existing target may not be written or no temporary file can
  // be made beside it; a pipe with no reader fails with ENXIO instead of waiting for one.
  void openWrite();
  // For a dry run: the error that openWrite() would throw before anything is written, found by
  // looking only: a link that may not be followed, an existing target this process may not
  // replace ("cannot replace NOVLST.1 (owned by root; bbs may not write it)"), a directory
  // that takes no new file ("cannot create NOVLST.1 (Permission denied)"). Nothing when a
  // write would start; a full disk shows only when it is written. `takesNewFiles`, when
  // given, holds directories already found to take a new file: they are not asked again, and
  // the target's directory is added when it is found to take one.
  std::optional<FileError> writeProblem(std::vector<std::string>* takesNewFiles = nullptr);

  // Reading. atEnd() is true at a Ctrl-Z or when no character is left; it skips nothing.
  bool atEnd();
  // The characters up to the next CR, LF, Ctrl-Z or end, at most 255 of them; then the rest of
  // the line and its line end (CR, CR LF or LF) are skipped. At a Ctrl-Z or the end: empty.
  ShortText readLine();
  // Skips characters of code 32 or less other than Ctrl-Z, across lines, then converts the
  // following run of characters above 32 (its first 32 characters) and skips the rest of the
  // line. Gives 0 when a Ctrl-Z or the end comes first; throws error 106 on an invalid number,
  // naming its text and line.
  std::int32_t readNumber();
  // readNumber, but taking decimal numbers of the signed 64-bit range too (parseWideInteger).
  std::int64_t readWideNumber();
  // The line (from 1) that held the last number readNumber converted. Lines are counted by
  // readLine, readLineView, readNumber and skipBlanks; forEachLine and forEachLineWith, which
  // hand lines on without counting them, leave the count behind.
  std::int64_t numberLine() const { return numberLine_; }
  // What stood on that line after the number, without the blanks around it ("" when nothing
  // did), which readNumber skipped: a sysop's "0 1 3" or "5 lines".
  std::string_view textAfterNumber() const { return textAfterNumber_.view(); }
  // readLine without the copy, for long scans: the view stays valid until the next
  // operation on this file.
  std::string_view readLineView();
  // Calls visit(line) for every line up to the end, exactly as
  // `while (!atEnd()) visit(readLine());` would, but with each line a view into the read
  // block: upload listings run to hundreds of megabytes. `visit` must not use this file.
  template <typename Visit>
  void forEachLine(Visit&& visit);
  // Calls visit(line) for exactly those lines of forEachLine that hold `pattern` at the
  // 0-based `column`, in order, and skips the others without finding where each of them ends:
  // the block is searched for the pattern's first and last characters at their distance, and
  // only where both stand is the line around them found. Made for the date column of upload
  // listings, where most lines are descriptions or of other days. `pattern` must not be
  // empty, must hold no CR, LF or Ctrl-Z, and must end within the first 255 characters
  // (column + size <= 255). `visit` must not use this file.
  template <typename Visit>
  void forEachLineWith(std::string_view pattern, std::size_t column, Visit&& visit);
  // Skips up to `count` lines, exactly as as many readLine calls would while !atEnd(), and
  // gives how many there were (fewer when the file ends first): the lines are counted, not
  // built, a block at a time. Counted lines count for numberLine() as readLine's do.
  std::int64_t skipLines(std::int64_t count);
  // Skips what readNumber skips before its number, and nothing else.
  void skipBlanks();
  // While reading: whether the file, all of it from its first byte, holds exactly `bytes`, as
  // its read block shows (a regular file no larger than one block). Reads nothing further
  // once the block is read and moves nothing; false when not reading or the block does not
  // hold the whole file. For leaving a file alone whose new version would be the same.
  bool holdsExactly(std::string_view bytes);

  // Writing. Nothing is added by writeText; writeLine ends the line with CR LF.
  void writeText(std::string_view text);
  void writeLine(std::string_view text);
  void writeLine();
  void writeNumber(std::int32_t n);

  // Ends reading or writing. A written file is handed to the PendingVersions it was bound
  // with, or renamed into place when there is none; any failure throws after the temporary file has
  // been removed.
  void close();

 private:
  enum class Mode { kBound, kReading, kWriting };
  static constexpr std::size_t kBlockSize = 128 * 1024;

  void takeBlockIfNone();  // gives the file its block, a kept one where there is one
  void takeNameRoom();     // gives temporaryPath_ the pool's kept room, if it has none
  void giveNameRoom();     // empties temporaryPath_, its room kept by the pool
  // Makes the open `file` (what `facts` says of it) the one read, from its start.
  void startReading(platform::FileHandle file, const platform::FileFacts& facts);
  void closeReading();
  void finishWriting();  // flushes and hands the written file on (see close())
  int peekByte();        // next byte (0..255) or -1 at the physical end
  bool fill();           // reads the next block; false at the physical end
  // Skips to the run of characters above 32 a number is read from and sets `run` to its first
  // 32 characters; false when a Ctrl-Z or the end comes first.
  bool readNumberRun(ShortText& run);
  bool skipLine();  // readLine without keeping the text; false at a Ctrl-Z or the end
  void flush();
  void writeBytes(const char* data, std::size_t size);
  void abandonWrite();  // closes the descriptor and removes the temporary file
  // Abandons the write and throws `error`, made before anything else can change errno.
  [[noreturn]] void failWriting(const FileError& error);
  bool pathUsable() const;
  // The error for an existing `target` this process may not replace (mayReplace's `error`).
  [[gnu::cold]] FileError replaceError(const platform::WriteTarget& target, int error) const;
  // Opens what reading the path reads: the run's pending version of the file, if there is
  // one, else the file itself; notes in knownTarget_ what writing the path would replace
  // when the look told it. Returns 0 or the system's code; throws for an own file's link
  // that may not be followed.
  int openPathForReading(platform::FileHandle& file, platform::FileFacts& facts);
  // Opens the file an own file's link leads to, once its links have been found trustworthy,
  // and only when what it opens is the file the walk judged.
  int openOwnLinkForReading(const PendingVersions* pending, platform::FileHandle& file,
                            platform::FileFacts& facts);
  void dropChecked();  // closes the descriptor that check() kept

  std::string path_;
  bool ownFile_ = false;                // bound with bindOwnFile()
  bool unlinked_ = false;               // bound with bindUnlinked()
  PendingVersions* pending_ = nullptr;  // where a written own file goes, as bound
  Mode mode_ = Mode::kBound;
  platform::FileHandle fd_ = platform::kNoFile;
  // The block, aligned to a page: the system copies into such a buffer several times faster
  // than into one a few bytes past a page boundary.
  struct BlockDelete {
    BlockPool* pool = nullptr;
    void operator()(char* block) const;
  };
  std::unique_ptr<char[], BlockDelete> buffer_;
  std::size_t position_ = 0;  // reading: next byte; writing: bytes waiting in the buffer
  std::size_t filled_ = 0;    // reading: bytes in the buffer
  ShortText spill_;           // a line of readLineView that crossed a block
  bool physicalEnd_ = false;
  std::int64_t lineEnds_ = 0;    // reading: line ends passed since the start
  std::int64_t numberLine_ = 0;  // see numberLine()
  ShortText textAfterNumber_;    // see textAfterNumber()
  std::uint64_t endAt_ = 0;  // reading a regular file: its size when opened (0: read to the end)
  std::uint64_t readSoFar_ = 0;
  // What check() opened, kept for the openRead that follows.
  platform::FileHandle checked_ = platform::kNoFile;
  platform::FileFacts checkedFacts_;
  // What writing the path replaces, as the last look at it for reading found it.
  std::optional<platform::WriteTarget> knownTarget_;
  // Writing through a temporary file: its path and the target it replaces; empty in place.
  std::string temporaryPath_;
  std::string targetPath_;
};

namespace line_file_detail {

// The end of the whole lines of the block part [begin, end): just after its last CR or LF,
// or `begin` when there is none.
const char* wholeLinesEnd(const char* begin, const char* end);

// The next line of [regionStart, regionEnd), which holds whole lines only (regionStart is a
// line start, regionEnd follows a CR or an LF), that holds `pattern` at `column` and whose
// pattern position is `scan` or later; sets `length` (cut at 255) and moves `scan` past the
// line. A Ctrl-Z ends the lines: a line that holds one ends there, and the search after it
// returns nullptr with `scan` at the Ctrl-Z. nullptr when there is none, with `scan` at
// regionEnd.
const char* nextLineWith(const char* regionStart, const char*& scan, const char* regionEnd,
                         std::string_view pattern, std::size_t column, std::size_t& length);

// Bit i set where byte i of the 64 at `bytes` equals `byte`.
inline std::uint64_t byteMask64(const char* bytes, char byte) {
  return byteMask16(bytes, byte) | static_cast<std::uint64_t>(byteMask16(bytes + 16, byte)) << 16 |
         static_cast<std::uint64_t>(byteMask16(bytes + 32, byte)) << 32 |
         static_cast<std::uint64_t>(byteMask16(bytes + 48, byte)) << 48;
}

}  // namespace line_file_detail

template <typename Visit>
void LineFile::forEachLine(Visit&& visit) {
  constexpr char kCr = 13;
  constexpr char kLf = 10;
  constexpr char kCtrlZ = 26;
  for (;;) {
    if (position_ == filled_ && !fill()) return;  // the physical end
    if (buffer_[position_] == kCtrlZ) return;
    const char* block = buffer_.get();
    const char* const blockEnd = block + filled_;
    const char* lineStart = block + position_;
    // Hands a line that ends at `stop` (a CR or an LF) to visit, unless the byte after a CR
    // (a possible LF) lies in the next block: that line is left to readLineView. An LF that
    // went with the CR before it lies in front of lineStart and ends nothing.
    auto lineEndsAt = [&](const char* stop) {
      if (stop < lineStart) return true;
      if (*stop == kCr && stop + 1 >= blockEnd) return false;
      visit(std::string_view(
          lineStart, std::min(static_cast<std::size_t>(stop - lineStart), ShortText::kMaxLength)));
      lineStart = stop + 1 + (*stop == kCr && stop[1] == kLf ? 1 : 0);
      return true;
    };
    const char* scan = lineStart;
    bool whole = true;   // every line so far lay whole in the block
    bool ctrlZ = false;  // a Ctrl-Z ends the lines before the block does
    if constexpr (kByteMaskWidth > 0) {
      // 64 bytes a step: listing lines are about that long, so most steps end one line.
      for (; whole && !ctrlZ && blockEnd - scan >= 64; scan += 64) {
        std::uint64_t ends =
            line_file_detail::byteMask64(scan, kCr) | line_file_detail::byteMask64(scan, kLf);
        if (const std::uint64_t stops = line_file_detail::byteMask64(scan, kCtrlZ)) {
          ends &= (stops & (0 - stops)) - 1;  // only the line ends in front of the Ctrl-Z
          ctrlZ = true;
        }
        for (; ends != 0 && whole; ends &= ends - 1) {
          whole = lineEndsAt(scan + std::countr_zero(ends));
        }
      }
    }
    for (; whole && !ctrlZ && scan < blockEnd; ++scan) {
      if (*scan == kCr || *scan == kLf) {
        whole = lineEndsAt(scan);
      } else if (*scan == kCtrlZ) {
        ctrlZ = true;
      }
    }
    position_ = static_cast<std::size_t>(lineStart - block);
    if (position_ == filled_) continue;
    if (buffer_[position_] == kCtrlZ) return;
    // A line that crosses into the next block, whose CR is the block's last byte, or that
    // ends at a Ctrl-Z.
    visit(readLineView());
  }
}

template <typename Visit>
void LineFile::forEachLineWith(std::string_view pattern, std::size_t column, Visit&& visit) {
  constexpr char kCtrlZ = 26;
  for (;;) {
    if (position_ == filled_ && !fill()) return;  // the physical end
    if (buffer_[position_] == kCtrlZ) return;
    const char* const block = buffer_.get();
    const char* const start = block + position_;
    const char* const wholeEnd = line_file_detail::wholeLinesEnd(start, block + filled_);
    const char* scan = start;
    std::size_t length = 0;
    while (const char* line =
               line_file_detail::nextLineWith(start, scan, wholeEnd, pattern, column, length)) {
      visit(std::string_view(line, length));
    }
    // A CR that ends the block may have its LF first in the next one: that LF then reads as
    // an empty line, which holds no pattern, so it needs no skipping. A Ctrl-Z the search
    // stopped at ends the file.
    position_ = static_cast<std::size_t>(scan - block);
    if (scan != wholeEnd) return;
    if (position_ == filled_) continue;
    if (buffer_[position_] == kCtrlZ) return;
    // A line that crosses into the next block, or ends at a Ctrl-Z or at the end of the file.
    const std::string_view line = readLineView();
    if (line.size() >= column + pattern.size() && line.substr(column, pattern.size()) == pattern) {
      visit(line);
    }
  }
}
