// The line on standard error that names a listed conference which gets no bulletin, the file
// involved (as the board's file writes it and, when different, as opened) and the reason,
// and the warning about one that gets it from figures the sysop should know of. Cron mails
// what a job writes to standard error, so a broken board is never silent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/line_file.hpp"
#include "host/drive_map.hpp"

// `what` names the file ("listing"), `reason` ends the sentence ("is missing").
void reportSkippedConference(std::int32_t conference, std::string_view what,
                             const ResolvedPath& path, std::string_view reason);
// The same without a file: "conference 40000: no bulletin: <reason>".
void reportSkippedConference(std::int32_t conference, std::string_view reason);

// "is missing", "is not a regular file", "cannot be read (Permission denied)", with the
// unmapped drive named when a missing path begins with one.
std::string presenceReason(const Presence& presence, const ResolvedPath& path);

// A line about a conference that does get its bulletin:
// "conference 3: warning: <text>".
void reportConferenceWarning(std::int32_t conference, std::string_view text);

// The text of one report line, without the program name and the line end.
std::string skippedConferenceText(std::int32_t conference, std::string_view what,
                                  const ResolvedPath& path, std::string_view reason);
