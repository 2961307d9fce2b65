#include "stats/record.hpp"

#include <string>

#include "core/line_file.hpp"
#include "core/numbers.hpp"

Record updateRecord(std::string_view conferenceNumber, std::int32_t bytesToday,
                    const DayStats& today) {
  LineFile file;
  file.bind("RECORD." + std::string(conferenceNumber));
  Record record;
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
    file.openWrite();
    file.writeNumber(bytesToday);
    file.writeLine();
    file.writeLine(record.files);
    file.writeLine(record.date);
    file.writeLine(record.nuked);
    file.close();
  }
  record.bytesText = numberText(record.bytes);
  return record;
}
