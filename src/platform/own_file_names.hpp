// The names of the program's own files in its working directory, in one table, and the
// pattern of the temporary files it writes beside a file before that file is replaced.
//
// The conference files are a stem and a conference number ("YESTERDA.12"). A file is looked
// for under these upper-case names in any letter case (see OwnNames). A temporary file is
// named "." + the name of the file it replaces + ".novlst-" + six letters or digits, which
// nothing else makes: ".YESTERDA.12.novlst-a8Xk2Q".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace own_file_names {

inline constexpr char kSettings[] = "NOVLST.CFG";
inline constexpr char kList[] = "NOVLST.CNF";
inline constexpr char kLock[] = "NOVLST.LCK";  // where a directory takes no lock (Windows)
inline constexpr char kJournal[] = "NOVLST.JNL";
inline constexpr char kTopTemplate[] = "NOVLST.TOP";
inline constexpr char kBottomTemplate[] = "NOVLST.BOT";
inline constexpr char kHistoryStem[] = "YESTERDA.";
inline constexpr char kRecordStem[] = "RECORD.";
inline constexpr char kBulletinStem[] = "NOVLST.";
// Every stem of a conference's files.
inline constexpr std::string_view kConferenceStems[] = {kHistoryStem, kRecordStem, kBulletinStem};

// The own files of the conference numbered `number` (as numberText gives it).
inline std::string historyName(std::string_view number) {
  return kHistoryStem + std::string(number);
}
inline std::string recordName(std::string_view number) { return kRecordStem + std::string(number); }
inline std::string bulletinName(std::string_view number) {
  return kBulletinStem + std::string(number);
}

inline constexpr std::string_view kTemporaryMark = ".novlst-";
inline constexpr std::size_t kTemporaryUniqueLength = 6;

// The name of a temporary file of the file `name` in `directory` ("" or one ending in a
// separator), but for its six letters or digits: "dir/.NOVLST.0.novlst-".
std::string temporaryStem(std::string_view directory, std::string_view name);
// The same, made in `stem`, whose room is reused: a run names a temporary file for every file
// it writes.
void makeTemporaryStem(std::string& stem, std::string_view directory, std::string_view name);
// Appends the six letters or digits of a temporary file's name, taken from the bits of
// `seed`, mixed so that seeds that differ in any bit give different letters.
void appendUniqueLetters(std::string& name, std::uint64_t seed);
// The name of the file whose temporary file `name` is ("YESTERDA.0" of
// ".YESTERDA.0.novlst-a8Xk2Q"), or "" when `name` is no temporary file of the pattern.
std::string_view temporaryTarget(std::string_view name);

}  // namespace own_file_names
