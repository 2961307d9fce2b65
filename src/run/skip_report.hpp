// The line on standard error that names a listed conference which gets no bulletin, the file
// involved (as the board's file writes it and, when different, as opened) and the reason,
// and the warnings about figures and settings the sysop should know of. Cron mails what a job
// writes to standard error, so a broken board is never silent.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "files/line_file.hpp"
#include "host/drive_map.hpp"

// The skips of one run. A reason met by an earlier conference of the run is not said again
// in full: a PCBOARD.DAT that is missing skips every conference, and one line says why.
class SkipReport {
 public:
  // `what` names the file ("listing"), `reason` ends the sentence ("is missing"). `opened`
  // tells whether the file was there to be opened, or only looked for.
  [[gnu::cold]] void skipped(std::int32_t conference, std::string_view what,
                             const ResolvedPath& path, std::string_view reason, bool opened = true);
  // The same without a file: "conference 40000: no bulletin: <reason>".
  [[gnu::cold]] void skipped(std::int32_t conference, std::string_view reason);

 private:
  std::map<std::string, std::int32_t, std::less<>> firstWith_;  // reason: the first conference
};

// "is missing", "is not a regular file", "cannot be read (Permission denied)", with the
// unmapped drive named when a missing path begins with one.
[[gnu::cold]] std::string presenceReason(const Presence& presence, const ResolvedPath& path);

// A line about a conference that does get its bulletin:
// "conference 3: warning: <text>".
[[gnu::cold]] void reportConferenceWarning(std::int32_t conference, std::string_view text);

// A line about the whole run: "warning: <text>".
[[gnu::cold]] void reportWarning(std::string_view text);

// A line about something the run goes on with, or a note: "line 3 of NOVLST.CFG: <text>".
[[gnu::cold]] void reportNote(std::string_view text);

// The text of one report line, without the program name and the line end. Where the file
// was opened, or looked for, under another path than written, that path follows the written
// one: (opened as "...") or (looked for as "...").
std::string skippedConferenceText(std::int32_t conference, std::string_view what,
                                  const ResolvedPath& path, std::string_view reason,
                                  bool opened = true);
