#include "stats/record.hpp"

#include <string>

#include "core/line_file.hpp"
#include "core/numbers.hpp"

RecordUpdate planRecordUpdate(std::string_view conferenceNumber, std::int32_t bytesToday,
                              const DayStats& today) {
  LineFile file;
  file.bind("RECORD." + std::string(conferenceNumber));
  RecordUpdate update;
  Record& record = update.record;
  bool recordStands = false;
  if (file.probe()) {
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

Record updateRecord(std::string_view conferenceNumber, std::int32_t bytesToday,
                    const DayStats& today) {
  const RecordUpdate update = planRecordUpdate(conferenceNumber, bytesToday, today);
  if (update.rewrite) {
    LineFile file;
    file.bind("RECORD." + std::string(conferenceNumber));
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
