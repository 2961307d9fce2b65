/*
 * Maps the single result of the file's check to true, false or a thrown error, printing the label
 * only before a throw.
 */
#include "commit/own_file.hpp"

#include <cerrno>

#include "files/console.hpp"
#include "files/file_error.hpp"

bool presentOrMissing(LineFile& file, std::string_view readingLabel) {
  const Presence presence = file.check();
  switch (presence.state) {
    case Presence::State::kPresent:
      return true;
    case Presence::State::kMissing:
      return false;
    case Presence::State::kUnreadable:
      console::say(8, readingLabel);
      throw systemError(presence.error, "cannot open", file.path());
    case Presence::State::kNotRegular:
      console::say(8, readingLabel);
      break;
  }
  // Only kNotRegular gets here; its code comes from presence.directory, not presence.error.
  throw systemError(presence.directory ? EISDIR : EINVAL, "cannot read", file.path());
}
