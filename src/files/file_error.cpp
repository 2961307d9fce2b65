/*
 * Builds the exceptions that report file trouble, each with a numeric code and a one-line message.
 * The free functions choose code, action, path and reason for one kind of failure and return the
 * error; throwing it is left to the caller. The constructor has describe() join the parts into the
 * text of what().
 */
#include "files/file_error.hpp"

#include <cerrno>
#include <cstring>

#include "platform/platform.hpp"

namespace {

std::string describe(int code, const std::string& action, const std::string& path,
                     const std::string& reason) {
  std::string text = "error " + std::to_string(code) + ": " + action + " " + path;
  if (!reason.empty()) text += " (" + reason + ")";
  return text;
}

}  // namespace

// The base class is initialised before the members, so describe() reads action and path before
// they are moved from.
FileError::FileError(int code, std::string action, std::string path, std::string reason)
    : std::runtime_error(describe(code, action, path, reason)),
      code_(code),
      action_(std::move(action)),
      path_(std::move(path)) {}

// A full disk gets the program's own code, while the reason still words the original errno.
FileError systemError(int savedErrno, std::string action, std::string_view path) {
  return FileError(platform::isDiskFull(savedErrno) ? FileError::kDiskFull : savedErrno,
                   std::move(action), std::string(path), std::strerror(savedErrno));
}

FileError shortWriteError(std::string_view path) {
  return FileError(FileError::kDiskFull, "cannot write", std::string(path), "disk full");
}

FileError invalidNumberError(std::string_view path, std::string_view text, std::int64_t line) {
  return FileError(
      FileError::kInvalidNumber,
      "invalid number \"" + std::string(text) + "\" on line " + std::to_string(line) + " of",
      std::string(path));
}

// Shares its code with invalidNumberError(), so only the message tells the two apart.
FileError utf16FileError(std::string_view path) {
  return FileError(FileError::kInvalidNumber, "cannot read", std::string(path),
                   "it is saved as UTF-16; save it as plain text");
}

// The path is added only when the link is another name than the path itself.
FileError untrustedLinkError(std::string_view path, std::string_view link, std::string_view owner) {
  std::string named(link);
  if (link != path) named += " of " + std::string(path);
  return FileError(EACCES, "cannot follow the link", named,
                   "owned by " + std::string(owner) +
                       ", neither the user running nor the owner of its directory");
}
