// FileError: the one way a guarded file operation reports failure. It carries the exit
// status of the run (106 invalid number, 101 disk full, 11 another run holds the working
// directory, otherwise the system's errno), what failed and the file. Only main catches it;
// tests observe it directly.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class FileError : public std::runtime_error {
 public:
  static constexpr int kInvalidNumber = 106;
  static constexpr int kDiskFull = 101;
  static constexpr int kLocked = 11;  // another run holds the working directory

  FileError(int code, std::string action, std::string path, std::string reason = "");

  int code() const { return code_; }
  const std::string& action() const { return action_; }
  const std::string& path() const { return path_; }

 private:
  int code_;
  std::string action_;
  std::string path_;
};

// Turns the errno of a failed system call into a FileError: the codes that say the disk cannot
// take the write (ENOSPC, EDQUOT, EFBIG; see platform::isDiskFull) become 101, anything else
// keeps its own number.
[[gnu::cold]] FileError systemError(int savedErrno, std::string action, std::string_view path);

// The error for a write that the disk took only in part.
[[gnu::cold]] FileError shortWriteError(std::string_view path);

// The error for a number that does not follow the number syntax: `text`, on line `line` of
// `path` ("invalid number "abc" on line 3 of NOVLST.CNF").
[[gnu::cold]] FileError invalidNumberError(std::string_view path, std::string_view text,
                                           std::int64_t line);

// The error for one of the program's own files saved as UTF-16, whose lines read as no text:
// error 106, as the numbers in it are then invalid.
[[gnu::cold]] FileError utf16FileError(std::string_view path);

// The error for a symbolic link that is not followed, met on the way from `path` at `link`
// (`path` itself or a link it leads to): its owner, `owner`, is neither the user running nor
// the owner of the directory that holds it. Error 13, as the system refuses a file it
// guards.
[[gnu::cold]] FileError untrustedLinkError(std::string_view path, std::string_view link,
                                           std::string_view owner);
