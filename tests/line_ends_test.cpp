// Whole runs on the sample board with the lines of one kind of input ended in LF alone, or of
// all of them in a mix of CR LF, LF and CR: files that passed through git or a Linux editor.
// Every run must give the console and the files of the run on the board as the host writes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/console.hpp"
#include "run/driver.hpp"
#include "support/console_capture.hpp"
#include "support/evening_clock.hpp"
#include "support/sample_board.hpp"
#include "support/temp_dir.hpp"

namespace {

// RECORD.0 and RECORD.3 are read but stand, so they are not written; their figures show in
// NOVLST.0 and NOVLST.3.
const std::vector<std::string> kWrittenFiles = {"NOVLST.0",   "NOVLST.1", "NOVLST.3",  "YESTERDA.0",
                                                "YESTERDA.1", "RECORD.1", "YESTERDA.3"};

// The sample board with templates for the top and the bottom, an empty line in each.
void installBoard() {
  copySampleBoard("12-22-26", "12-21-26");
  writeFile("NOVLST.TOP", "@X07Uploads of %D in %C\r\n\r\n");
  writeFile("NOVLST.BOT", "\r\n@X08%F files, %B bytes, %N nuked; record %R on %O\r\n@WAIT@\r\n");
}

// The console and the files a run at 12-22-26 21:30:05 leaves.
std::vector<std::string> runAndCollect() {
  const ClockReading clock = eveningOf(2026, 12, 22);
  ConsoleCapture console;
  runNovlst(clock);
  std::vector<std::string> results = {console.take()};
  for (const std::string& file : kWrittenFiles) results.push_back(readFile(file));
  return results;
}

// `bytes` with each CR LF replaced by the next of `ends`, in turn. CR LF, LF, CR in this order
// never puts a CR right in front of an LF that ends the next line.
std::string withLineEnds(const std::string& bytes, const std::vector<std::string>& ends) {
  std::string result;
  std::size_t start = 0;
  for (std::size_t n = 0;; ++n) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) break;
    result += bytes.substr(start, end - start) + ends[n % ends.size()];
    start = end + 2;
  }
  return result + bytes.substr(start);
}

TEST(LineEndsTest, EveryInputMayEndItsLinesInLfOrAnyMix) {
  std::vector<std::string> expected;
  {
    ScopedTempDir dir;
    installBoard();
    expected = runAndCollect();
  }
  ASSERT_NE(expected[0].find("Creating bulletin for Graphics & Art"), std::string::npos);
  const std::vector<std::string> lf = {"\n"};
  const std::vector<std::string> mixed = {"\r\n", "\n", "\r"};
  const std::vector<std::string> settings = {"NOVLST.CFG"};
  const std::vector<std::string> list = {"NOVLST.CNF"};
  const std::vector<std::string> host = {"board/PCBOARD.DAT", "board/CNAMES"};
  const std::vector<std::string> listings = {"board/main/UPLOADS.LST", "board/prog/UPLOADS.LST",
                                             "board/gfx/UPLOADS.LST"};
  const std::vector<std::string> statistics = {"YESTERDA.0", "YESTERDA.1", "YESTERDA.3",
                                               "RECORD.0",   "RECORD.1",   "RECORD.3"};
  const std::vector<std::string> templates = {"NOVLST.TOP", "NOVLST.BOT"};
  std::vector<std::string> everything;
  for (const auto* kind : {&settings, &list, &host, &listings, &statistics, &templates}) {
    everything.insert(everything.end(), kind->begin(), kind->end());
  }
  const struct {
    const char* what;
    const std::vector<std::string>& files;
    const std::vector<std::string>& ends;
  } rows[] = {
      {"settings in LF", settings, lf},     {"list in LF", list, lf},
      {"host files in LF", host, lf},       {"listings in LF", listings, lf},
      {"statistics in LF", statistics, lf}, {"templates in LF", templates, lf},
      {"all mixed", everything, mixed},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ScopedTempDir dir;
    installBoard();
    for (const std::string& file : row.files) {
      const std::string bytes = readFile(file);
      ASSERT_NE(bytes.find("\r\n"), std::string::npos) << file;
      writeFile(file, withLineEnds(bytes, row.ends));
    }
    const std::vector<std::string> results = runAndCollect();
    EXPECT_EQ(results[0], expected[0]) << "console";
    for (std::size_t i = 0; i < kWrittenFiles.size(); ++i) {
      EXPECT_EQ(results[i + 1], expected[i + 1]) << kWrittenFiles[i];
    }
  }
}

}  // namespace
