#include "stats/record.hpp"

#include <string>

#include "commit/run_files.hpp"
#include "files/line_file.hpp"
#include "platform/own_file_names.hpp"
#include "stats/stats_file.hpp"
#include "text/numbers.hpp"

namespace {

// The lines of the record file, as a run writes them.
StatsLines recordLines(const Record& record) {
  StatsLines lines;
  // The date is the third line here, not the first as in the history; readAndPlan() reads in this
  // same order.
  lines.add(record.bytesText);
  lines.add(record.files);
  lines.add(record.date);
  lines.add(record.nuked);
  return lines;
}

// Reads the record through `file`, bound to it, and decides the update.
RecordUpdate readAndPlan(LineFile& file, std::int64_t bytesToday, const DayStats& today) {
  RecordUpdate update;
  Record& record = update.record;
  bool recordStands = false;
  if (statisticsPresent(file)) {
    file.openRead();
    record.bytes = file.readWideNumber();
    recordStands = record.bytes > bytesToday;
    if (recordStands) {
      record.files = file.readLineView();
      record.date = file.readLineView();
      record.nuked = file.readLineView();
    }
  }
  if (!recordStands) {
    record.bytes = bytesToday;
    record.files = today.files;
    record.date = today.date;
    record.nuked = today.nuked;
    update.rewrite = true;
  }
  record.bytesText = std::to_string(record.bytes);
  // What was read is compared while it is at hand (false when nothing was read).
  update.held = update.rewrite && file.holdsExactly(recordLines(record).bytes());
  file.close();
  return update;
}

}  // namespace

RecordUpdate planRecordUpdate(RunFiles& files, LineFile& file, std::string_view conferenceNumber,
                              std::int64_t bytesToday, const DayStats& today) {
  files.bind(file, own_file_names::recordName(conferenceNumber));
  return readAndPlan(file, bytesToday, today);
}

Record applyRecordUpdate(LineFile& file, const RecordUpdate& update) {
  if (update.rewrite && !update.held) {
    file.openWrite();
    file.writeText(recordLines(update.record).bytes());
    file.close();
  }
  return update.record;
}
