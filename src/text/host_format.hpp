// The layout of the host's files that more than one part of the program relies on: the
// conference file holds one block of 33 lines per conference, numbered from 0, whose line 1 is
// the conference's name and line 15 the path of its upload listing; PCBOARD.DAT names the
// conference file on its line 31. Conference numbers run from 0 to 32767, so the own files of
// a conference (NOVLST.<n> and the like) end in at most five digits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host_format {

inline constexpr std::int64_t kBlockLines = 33;
inline constexpr std::int64_t kNameLine = 1;      // of a block
inline constexpr std::int64_t kListingLine = 15;  // of a block
inline constexpr int kConferenceFileLine = 31;    // of PCBOARD.DAT
inline constexpr std::int32_t kHighestConference = 32767;
inline constexpr std::size_t kConferenceDigits = 5;  // of kHighestConference

}  // namespace host_format
