// Probing a LineFile: whether its path names a regular file that can be read, and why not;
// a present file stays open for the openRead that follows.
#include <cerrno>
#include <cstring>

#include "files/line_file.hpp"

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
  dropChecked();
  if (!pathUsable()) return presence;
  const int savedErrno = errno;
  // Opening never waits, so that probing a pipe with no writer cannot hang the run.
  platform::FileHandle file = platform::kNoFile;
  platform::FileFacts facts;
  const int openError = openPathForReading(file, facts);
  if (openError == 0) {
    if (facts.kind == platform::Kind::kRegular) {
      presence.state = Presence::State::kPresent;
    } else {
      presence.state = Presence::State::kNotRegular;
      presence.directory = facts.kind == platform::Kind::kDirectory;
    }
    // A present file stays open for the openRead that follows the check.
    if (presence.present() && mode_ == Mode::kBound) {
      checked_ = file;
      checkedFacts_ = facts;
    } else {
      (void)platform::closeFile(file);
    }
  } else if (openError != ENOENT && openError != ENOTDIR && openError != ENAMETOOLONG) {
    presence.state = Presence::State::kUnreadable;
    presence.error = openError;
  }
  errno = savedErrno;
  return presence;
}

void LineFile::dropChecked() {
  if (checked_ != platform::kNoFile) (void)platform::closeFile(checked_);
  checked_ = platform::kNoFile;
}
