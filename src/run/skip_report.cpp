#include "run/skip_report.hpp"

#include <cstring>

#include "platform/platform.hpp"

namespace {

void writeReport(const std::string& text) {
  (void)platform::writeConsole(platform::standardError(), "novlst: " + text + "\n");
}

std::string prefix(std::int32_t conference) {
  return "conference " + std::to_string(conference) + ": no bulletin: ";
}

}  // namespace

std::string skippedConferenceText(std::int32_t conference, std::string_view what,
                                  const ResolvedPath& path, std::string_view reason) {
  std::string text = prefix(conference) + std::string(what) + " \"" + path.written + "\"";
  if (path.opened != path.written) text += " (opened as \"" + path.opened + "\")";
  return text + " " + std::string(reason);
}

void reportSkippedConference(std::int32_t conference, std::string_view what,
                             const ResolvedPath& path, std::string_view reason) {
  writeReport(skippedConferenceText(conference, what, path, reason));
}

void reportSkippedConference(std::int32_t conference, std::string_view reason) {
  writeReport(prefix(conference) + std::string(reason));
}

void reportConferenceWarning(std::int32_t conference, std::string_view text) {
  writeReport("conference " + std::to_string(conference) + ": warning: " + std::string(text));
}

std::string presenceReason(const Presence& presence, const ResolvedPath& path) {
  switch (presence.state) {
    case Presence::State::kPresent:
      return "is present";
    case Presence::State::kMissing:
      if (path.written.empty()) return "is an empty path";
      if (path.driveNotMapped) {
        return std::string("is missing (drive ") + path.written[0] +
               ": is not mapped; see --drive)";
      }
      return "is missing";
    case Presence::State::kNotRegular:
      return presence.directory ? "is a directory, not a file" : "is not a regular file";
    case Presence::State::kUnreadable:
      break;
  }
  return std::string("cannot be read (") + std::strerror(presence.error) + ")";
}
