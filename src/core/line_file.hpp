// LineFile: a text file bound to a path and handled one line at a time, the way the host's
// files are laid out. Lines are written with CR LF; on reading a line ends at CR (an LF right
// behind it goes with it) and a Ctrl-Z ends the file wherever it stands. Reading is buffered in
// large blocks. Every operation but probe() is guarded: a failure throws FileError.
//
// Writing replaces the target atomically: the lines go to a temporary file in the target's
// directory, which is renamed over the target when close() succeeds. Readers therefore see the
// old file or the new one, never a part of either, and a failed write leaves the old file as
// it was. Devices and pipes are written in place; so is a target whose directory takes no new
// file. A LineFile destroyed while writing (a failure elsewhere) throws its work away.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/short_text.hpp"

class LineFile {
 public:
  // Only the first 79 characters of a path are used.
  static constexpr std::size_t kMaxPathLength = 79;

  LineFile() = default;
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  ~LineFile();

  // Sets the path; the file must not be open. An empty path, or one holding a NUL byte, names
  // no file: probe() gives false and opening it fails with ENOENT.
  void bind(std::string_view path);
  const std::string& path() const { return path_; }

  // True when the bound path names something that can be opened for reading and is not a
  // directory. Never fails and leaves the file bound and closed.
  bool probe();

  // Opens for reading from the start. Closes the file first when it is open.
  void openRead();
  // Starts a new, empty version of the file (see the atomic replacement above). Fails before
  // anything is written when an existing target cannot be opened for writing.
  void openWrite();

  // Reading. atEnd() is true at a Ctrl-Z or when no character is left; it skips nothing.
  bool atEnd();
  // The characters up to the next CR, Ctrl-Z or end, at most 255 of them; then the rest of
  // the line, the CR and an LF right behind it are skipped. At a Ctrl-Z or the end: empty.
  ShortText readLine();
  // Skips characters of code 32 or less other than Ctrl-Z, across lines, then converts the
  // following run of characters above 32 (its first 32 characters) and skips the rest of the
  // line. Gives 0 when a Ctrl-Z or the end comes first; throws error 106 on an invalid number.
  std::int32_t readNumber();
  // Skips what readNumber skips before its number, and nothing else.
  void skipBlanks();

  // Writing. Nothing is added by writeText; writeLine ends the line with CR LF.
  void writeText(std::string_view text);
  void writeLine(std::string_view text);
  void writeLine();
  void writeNumber(std::int32_t n);

  // Ends reading or writing. For a written file this flushes, syncs and renames the new
  // version into place; any failure throws after the temporary file has been removed.
  void close();

 private:
  enum class Mode { kBound, kReading, kWriting };

  int peekByte();  // next byte (0..255) or -1 at the physical end
  bool fill();     // reads the next block; false at the physical end
  void skipRestOfLine();
  void flush();
  void writeBytes(const char* data, std::size_t size);
  void abandonWrite();  // closes the descriptor and removes the temporary file
  bool pathUsable() const;

  std::string path_;
  Mode mode_ = Mode::kBound;
  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;  // reading: next byte; writing: bytes waiting in the buffer
  std::size_t filled_ = 0;    // reading: bytes in the buffer
  bool physicalEnd_ = false;
  // Writing through a temporary file: its path and the target it replaces; empty in place.
  std::string temporaryPath_;
  std::string targetPath_;
};
