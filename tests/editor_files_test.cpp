// Files a sysop saved with an editor on Windows: a UTF-8 byte-order mark in front of the
// settings, the list and the host's files reads as nothing at all, and a file saved as UTF-16
// is named with what to do about it: the run ends for the program's own files, and the
// conference is skipped for the host's.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/novlst_run.hpp"
#include "support/one_conference_board.hpp"
#include "support/run_texts.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

const std::string kMark = "\xEF\xBB\xBF";

// The file's lines as a Windows editor saves them in UTF-16 (little-endian, with its mark).
std::string utf16(const std::string& bytes) {
  std::string wide = "\xFF\xFE";
  for (const char c : bytes) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

void prefixWithMark(const std::string& name) { writeFile(name, kMark + readFile(name)); }

const std::string kBulletinPass = "Reading Main\nCreating bulletin for Main\n";

TEST(EditorFilesTest, AUtf8MarkAtTheStartOfAFileReadAsLinesIsSkipped) {
  const char* const files[] = {"NOVLST.CFG", "NOVLST.CNF", "PCBOARD.DAT", "CONF.DAT", "MAIN.LST"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    ScopedTempDir dir;
    writeOneConferenceBoard();
    prefixWithMark(file);
    const ProcessResult outcome = runBinary({"--date", "2026-03-05"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, kBanner + kReadingBoth + kBulletinPass);
    EXPECT_EQ(outcome.err, "");
    // The listing's first line is the entry, its mark no part of the name.
    EXPECT_NE(readFile("NOVLST.0").find("@X08" + std::string(36, ' ') + "A.ZIP\r\n"),
              std::string::npos);
  }
}

TEST(EditorFilesTest, AUtf16OwnFileEndsTheRunAndAUtf16HostFileSkipsTheConference) {
  const std::string kSave = " is saved as UTF-16; save it as plain text";
  const struct {
    const char* file;
    int status;
    std::string out;  // after the banner
    std::string err;
  } rows[] = {
      {"NOVLST.CFG", 106, "Reading novlst.cfg                       \n",
       "novlst: error 106: cannot read NOVLST.CFG (it is saved as UTF-16; save it as plain "
       "text)\n"},
      {"NOVLST.CNF", 106,
       "Reading novlst.cfg                       DONE.\nReading novlst.cnf                       "
       "\n",
       "novlst: error 106: cannot read NOVLST.CNF (it is saved as UTF-16; save it as plain "
       "text)\n"},
      {"PCBOARD.DAT", 1, kReadingBoth,
       "novlst: conference 0: no bulletin: PCBOARD.DAT \"PCBOARD.DAT\" (line 1 of NOVLST.CFG)" +
           kSave + "\n"},
      {"CONF.DAT", 1, kReadingBoth,
       "novlst: conference 0: no bulletin: conference file \"CONF.DAT\"" + kSave +
           " (line 31 of PCBOARD.DAT)\n"},
      {"MAIN.LST", 1, kReadingBoth + "Reading Main\n",
       "novlst: conference 0: no bulletin: listing \"MAIN.LST\"" + kSave +
           " (line 15 of the conference file)\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    ScopedTempDir dir;
    writeOneConferenceBoard();
    writeFile(row.file, utf16(readFile(row.file)));
    const auto before = snapshot();
    for (const bool dryRun : {false, true}) {
      SCOPED_TRACE(dryRun ? "dry run" : "run");
      std::vector<std::string> arguments = {"--date", "2026-03-05"};
      if (dryRun) arguments.push_back("--dry-run");
      const ProcessResult outcome = runBinary(arguments);
      EXPECT_EQ(outcome.status, row.status);
      EXPECT_EQ(outcome.out, kBanner + row.out);
      EXPECT_EQ(outcome.err, row.err);
      EXPECT_EQ(snapshot(), before);
    }
  }
}

// The statistics files and the templates are read byte for byte as they stand.
TEST(EditorFilesTest, TemplatesKeepTheirBytes) {
  ScopedTempDir dir;
  writeOneConferenceBoard();
  writeFile("NOVLST.TOP", kMark + "Top\r\n");
  const ProcessResult outcome = runBinary({"--date", "2026-03-05"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(readFile("NOVLST.0").substr(0, 8), kMark + "Top\r\n");
}

}  // namespace
