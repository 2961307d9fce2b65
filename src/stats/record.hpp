// The upload record RECORD.<n>: the figures of the conference's day with the most bytes.
// Line 1 is read as a number, lines 2 to 4 as texts. A day that equals or beats the stored
// bytes (signed comparison) takes the record over, date included.
#pragma once

#include <cstdint>
#include <string_view>

#include "stats/day_stats.hpp"
#include "text/short_text.hpp"

struct Record {
  std::int32_t bytes = 0;
  ShortText bytesText;  // numberText(bytes): "0500" in the file shows as "500"
  ShortText files;
  ShortText date;
  ShortText nuked;
};

struct RecordUpdate {
  Record record;         // the record after the update
  bool rewrite = false;  // today takes the record (or there was none): the file is rewritten
  // The file holds exactly the bytes the rewrite would write (a rerun on the same day): it
  // is left as it stands.
  bool held = false;
};

// Reads RECORD.<conferenceNumber> and decides the update without writing anything. Throws
// FileError: 106 when line 1 is not a number, the system's code when it exists but cannot be
// read (a record is never replaced unread).
RecordUpdate planRecordUpdate(std::string_view conferenceNumber, std::int32_t bytesToday,
                              const DayStats& today);

// Rewrites RECORD.<conferenceNumber> as planRecordUpdate() decided, when it decided so and the
// file does not hold those bytes already, and gives the record after the update. Throws
// FileError when the file cannot be written.
Record applyRecordUpdate(std::string_view conferenceNumber, const RecordUpdate& update);
