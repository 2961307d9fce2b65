#include "stats/history.hpp"

#include <string>

#include "commit/run_files.hpp"
#include "files/line_file.hpp"
#include "platform/own_file_names.hpp"
#include "stats/stats_file.hpp"

namespace {

// Reads one day's figures into `day`, each line straight from the read block into its text.
void readDay(LineFile& file, DayStats& day) {
  day.date = file.readLineView();
  day.bytes = file.readLineView();
  day.files = file.readLineView();
  day.nuked = file.readLineView();
}

void addDay(StatsLines& lines, const DayStats& day) {
  lines.add(day.date);
  lines.add(day.bytes);
  lines.add(day.files);
  lines.add(day.nuked);
}

}  // namespace

namespace {

// Reads the history through `file`, bound to it, and rolls it over to `today`; a present
// file is left open for reading.
History readAndRoll(LineFile& file, const DayStats& today) {
  History history;
  if (statisticsPresent(file)) {
    file.openRead();
    readDay(file, history.latest);
    readDay(file, history.previous);
    history.storedDate = history.latest.date;
    // Dates are compared as texts, never ordered: a clock set back rolls over too.
    if (history.latest.date != today.date) history.previous = history.latest;
  } else {
    history.previous = today;
  }
  history.latest = today;
  return history;
}

StatsLines historyLines(const History& history) {
  StatsLines lines;
  addDay(lines, history.latest);
  addDay(lines, history.previous);
  return lines;
}

}  // namespace

History rolledHistory(RunFiles& files, LineFile& file, std::string_view conferenceNumber,
                      const DayStats& today) {
  files.bind(file, own_file_names::historyName(conferenceNumber));
  History history = readAndRoll(file, today);
  history.held = file.holdsExactly(historyLines(history).bytes());
  file.close();
  return history;
}

History updateHistory(RunFiles& files, std::string_view conferenceNumber, const DayStats& today) {
  // One file for the reading and the writing: what reading found of it is what the writing
  // replaces.
  LineFile file(&files.blocks());
  files.bind(file, own_file_names::historyName(conferenceNumber));
  History history = readAndRoll(file, today);
  history.held = writeUnlessHeld(file, historyLines(history));
  return history;
}
