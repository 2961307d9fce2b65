/*
 * Words the lines for standard error and sends them through writeReport(), which adds the program
 * name and the line end. SkipReport remembers the first conference that met each reason, so a
 * later one with the same text is only referred to it. presenceReason() turns the state of a path
 * into words that can end such a sentence.
 */
#include "run/skip_report.hpp"

#include <cstring>

#include "files/console.hpp"
#include "platform/platform.hpp"

namespace {

void writeReport(const std::string& text) { console::sayError("novlst: " + text + "\n"); }

std::string prefix(std::int32_t conference) {
  return "conference " + std::to_string(conference) + ": no bulletin: ";
}

}  // namespace

std::string skippedConferenceText(std::int32_t conference, std::string_view what,
                                  const ResolvedPath& path, std::string_view reason, bool opened) {
  std::string text = prefix(conference) + std::string(what) + " \"" + path.written + "\"";
  if (path.opened != path.written) {
    text += std::string(opened ? " (opened as \"" : " (looked for as \"") + path.opened + "\")";
  }
  return text + " " + std::string(reason);
}

void SkipReport::skipped(std::int32_t conference, std::string_view what, const ResolvedPath& path,
                         std::string_view reason, bool opened) {
  const std::string text = skippedConferenceText(conference, what, path, reason, opened);
  // The prefix is cut off again because it holds the conference number: without it, the same file
  // and reason give the same key for conferences 3 and 5, and the second line can refer to the
  // first. The view points into text, which lives until the call returns.
  skipped(conference, std::string_view(text).substr(prefix(conference).size()));
}

void SkipReport::skipped(std::int32_t conference, std::string_view reason) {
  // try_emplace leaves an entry that exists alone, so first->second stays the first conference
  // that met the reason.
  const auto [first, isNew] = firstWith_.try_emplace(std::string(reason), conference);
  if (isNew) {
    writeReport(prefix(conference) + std::string(reason));
  } else {
    writeReport(prefix(conference) + "the same as conference " + std::to_string(first->second));
  }
}

void reportNote(std::string_view text) { writeReport(std::string(text)); }

void reportConferenceWarning(std::int32_t conference, std::string_view text) {
  writeReport("conference " + std::to_string(conference) + ": warning: " + std::string(text));
}

void reportWarning(std::string_view text) { writeReport("warning: " + std::string(text)); }

std::string presenceReason(const Presence& presence, const ResolvedPath& path) {
  switch (presence.state) {
    case Presence::State::kPresent:
      return "is present";
    case Presence::State::kMissing:
      // This test comes first because the drive's message takes written[0], which needs a path
      // that is not empty.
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
