/*
 * Turns a file's check into a yes or no, where only a missing file gives false and other obstacles
 * throw.
 */
#include "run/own_file.hpp"

#include <cerrno>

#include "core/file_error.hpp"

bool presentOrMissing(LineFile& file) {
  const Presence presence = file.check();
  switch (presence.state) {
    case Presence::State::kPresent:
      return true;
    case Presence::State::kMissing:
      return false;
    case Presence::State::kUnreadable:
      throw systemError(presence.error, "cannot open", file.path());
    case Presence::State::kNotRegular:
      break;
  }
  // Reached for kNotRegular: a directory reports EISDIR, other kinds EINVAL.
  throw systemError(presence.directory ? EISDIR : EINVAL, "cannot read", file.path());
}
