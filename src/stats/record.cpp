#include "stats/record.hpp"

#include <string>

#include "core/line_file.hpp"
#include "core/numbers.hpp"
#include "core/own_names.hpp"
#include "stats/stats_file.hpp"

namespace {

// Reads the record through `file`, bound to it, and decides the update.
RecordUpdate readAndPlan(LineFile& file, std::int32_t bytesToday, const DayStats& today) {
  RecordUpdate update;
  Record& record = update.record;
  bool recordStands = false;
  if (statisticsPresent(file)) {
    file.openRead();
    record.bytes = file.readNumber();
    recordStands = record.bytes > bytesToday;
    if (recordStands) {
      record.files = file.readLine();
      record.date = file.readLine();
      record.nuked = file.readLine();
    }
    file.close();
  }
  if (!recordStands) {
    record.bytes = bytesToday;
    record.files = today.files;
    record.date = today.date;
    record.nuked = today.nuked;
    update.rewrite = true;
  }
  record.bytesText = numberText(record.bytes);
  return update;
}

}  // namespace

RecordUpdate planRecordUpdate(std::string_view conferenceNumber, std::int32_t bytesToday,
                              const DayStats& today) {
  LineFile file;
  file.bindOwnFile(ownFileName("RECORD." + std::string(conferenceNumber)));
  return readAndPlan(file, bytesToday, today);
}

Record applyRecordUpdate(std::string_view conferenceNumber, const RecordUpdate& update) {
  if (update.rewrite) {
    LineFile file;
    file.bindOwnFile(ownFileName("RECORD." + std::string(conferenceNumber)));
    file.openWrite();
    file.writeNumber(update.record.bytes);
    file.writeLine();
    file.writeLine(update.record.files);
    file.writeLine(update.record.date);
    file.writeLine(update.record.nuked);
    file.close();
  }
  return update.record;
}

Record updateRecord(std::string_view conferenceNumber, std::int32_t bytesToday,
                    const DayStats& today) {
  return applyRecordUpdate(conferenceNumber, planRecordUpdate(conferenceNumber, bytesToday, today));
}
