// The upload record RECORD.<n>: the figures of the conference's day with the most bytes.
// Line 1 is read as a number, lines 2 to 4 as texts. A day that equals or beats the stored
// bytes (signed comparison) takes the record over, date included. The bytes are 64-bit: a
// board on the modern host counts files of several GiB, and a record of such a board stays
// readable should the board move back to the DOS host, whose days of 32-bit totals it holds.
#pragma once

#include <cstdint>
#include <string_view>

#include "commit/run_files.hpp"
#include "files/line_file.hpp"
#include "stats/day_stats.hpp"
#include "text/short_text.hpp"

struct Record {
  std::int64_t bytes = 0;
  ShortText bytesText;  // the decimal digits of bytes: "0500" in the file shows as "500"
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

// Binds `file` to RECORD.<conferenceNumber> of the run's `files`, reads it and decides the update
// without writing anything; `file` is left bound and closed, knowing what writing it replaces.
// Throws FileError: 106 when line 1 is not a number (decimal digits of the 64-bit range, or the
// 32-bit forms of the number syntax), the system's code when it exists but cannot be read (a
// record is never replaced unread).
RecordUpdate planRecordUpdate(RunFiles& files, LineFile& file, std::string_view conferenceNumber,
                              std::int64_t bytesToday, const DayStats& today);

// Rewrites the record `file` that planRecordUpdate() read, as it decided, when it decided so
// and the file does not hold those bytes already, and gives the record after the update: the
// look its reading took at the file serves the writing, which takes none of its own. Throws
// FileError when the file cannot be written.
Record applyRecordUpdate(LineFile& file, const RecordUpdate& update);
