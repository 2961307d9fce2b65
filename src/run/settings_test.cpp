// NOVLST.CFG: created with its defaults and help block, read back by line, with the header
// height taken as a number from line 6 or the next line that holds anything.
#include "run/settings.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "files/console.hpp"
#include "files/file_error.hpp"
#include "support/console_capture.hpp"
#include "support/created_settings.hpp"
#include "support/temp_dir.hpp"

namespace {

const std::string kCtrlZ = "\x1a";  // ends a file wherever it stands

const std::string& kRule = kSettingsRule;
const std::string& kCreatedFile = kCreatedSettingsFile;

// The labels are written out with their padding because the tests compare the console text byte
// for byte.
const std::string kReadingLabel = "Reading novlst.cfg                       ";
const std::string kCreatingLabel = "Creating novlst.cfg                      ";

// The created file with line `number` (counted from 1) replaced by `text`, or taken out
// when `text` is nullopt.
std::string createdFileEdited(int number, std::optional<std::string> text) {
  // Walks the lines by their CRLF ends; the + 2 takes the line end along, so a copied line keeps
  // it and a removed one leaves no empty line behind. The last line must end in CRLF too: find()
  // would otherwise give npos, and npos + 2 wraps to 1, which sends the loop back to the start.
  std::string result;
  std::size_t start = 0;
  for (int line = 1; start < kCreatedFile.size(); ++line) {
    const std::size_t end = kCreatedFile.find("\r\n", start) + 2;
    if (line != number) {
      result += kCreatedFile.substr(start, end - start);
    } else if (text) {
      result += *text + "\r\n";
    }
    start = end;
  }
  return result;
}

// The created file cut off after its fifth line.
std::string createdFileCutAfterLine5() {
  // The height line is the first place where "5\r\n" occurs, as none of the five defaults before
  // it ends in 5. A default such as "@X05" would make the cut fall inside an earlier line.
  return kCreatedFile.substr(0, kCreatedFile.find("5\r\n"));
}

// Turns a FileError into plain members, so that a test can look at the error and at what is left
// on disk and on the console. A successful load() does not clear them: a test that loads several
// files and expects errors resets code_ itself.
class SettingsTest : public ::testing::Test {
 protected:
  // Loads the settings; a FileError's code goes to `code_`.
  Settings load() {
    try {
      // The kind does not keep the settings from being created: loadOrCreateSettings() has its own
      // dryRun flag, which is false here, so a missing file is made.
      RunFiles files(RunFiles::Kind::kDryRun);
      return loadOrCreateSettings(files);
    } catch (const FileError& error) {
      code_ = error.code();
      path_ = error.path();
      message_ = error.what();
      // These are the defaults, so after a failure expectDefaults() would still pass; code_ has to
      // be checked as well.
      return Settings{};
    }
  }

  // The tests name NOVLST.CFG without a path and so count on this directory being the current one.
  ScopedTempDir dir_;
  ConsoleCapture console_;
  int code_ = 0;
  std::string path_;
  std::string message_;
};

// The values are spelled out instead of compared with Settings{}, so that a default changed in the
// struct fails here.
void expectDefaults(const Settings& settings) {
  EXPECT_EQ(settings.hostMainPath.view(), "C:\\PCB\\PCBOARD.DAT");
  EXPECT_EQ(settings.fileColour.view(), "@X08");
  EXPECT_EQ(settings.nukeColour.view(), "@X0F");
  EXPECT_EQ(settings.colour1.view(), "@X08");
  EXPECT_EQ(settings.colour2.view(), "@X07");
  EXPECT_EQ(settings.headerHeight, 5);
}

TEST_F(SettingsTest, FirstRunCreatesTheFileWithDefaultsAndHelp) {
  const Settings settings = load();
  EXPECT_EQ(code_, 0);
  expectDefaults(settings);
  EXPECT_EQ(console_.text(), kCreatingLabel + "DONE.\n");
  EXPECT_EQ(readFile("NOVLST.CFG"), kCreatedFile);
  // A single name in the listing also shows that the writing left no temporary file behind.
  EXPECT_EQ(listDirectory("."), "NOVLST.CFG ");
}

TEST_F(SettingsTest, TheNoteOfTheCreatedFileFitsItsLine) {
  load();
  const std::string note = " Only lines 1 to 6 are read; edit them, the rest is help text.";
  EXPECT_LE(note.size(), 77u);
  // The line ends on both sides make sure that the note stands as a whole line and not as part of
  // a longer one.
  EXPECT_NE(readFile("NOVLST.CFG").find("\r\n" + note + "\r\n"), std::string::npos);
}

// Guards the line order that writing and reading share: if one of them changed alone, a value
// would land in another setting.
TEST_F(SettingsTest, ReadsBackTheCreatedFileUnchanged) {
  writeFile("NOVLST.CFG", kCreatedFile);
  const Settings settings = load();
  EXPECT_EQ(code_, 0);
  expectDefaults(settings);
  EXPECT_EQ(console_.text(), kReadingLabel + "DONE.\n");
  EXPECT_EQ(readFile("NOVLST.CFG"), kCreatedFile);
  EXPECT_EQ(listDirectory("."), "NOVLST.CFG ");
}

TEST_F(SettingsTest, TakesTheSixLinesAsTheyStand) {
  const std::string file =
      "/srv/board/PCBOARD.DAT\r\n"
      "@X1E\r\n"
      "@X4F!\r\n"
      "\r\n"
      "  @X07 \r\n"
      "3\r\n";
  writeFile("NOVLST.CFG", file);
  const Settings settings = load();
  EXPECT_EQ(code_, 0);
  EXPECT_EQ(settings.hostMainPath.view(), "/srv/board/PCBOARD.DAT");
  EXPECT_EQ(settings.fileColour.view(), "@X1E");
  EXPECT_EQ(settings.nukeColour.view(), "@X4F!");
  EXPECT_EQ(settings.colour1.view(), "");
  EXPECT_EQ(settings.colour2.view(), "  @X07 ");
  EXPECT_EQ(settings.headerHeight, 3);
  EXPECT_EQ(console_.text(), kReadingLabel + "DONE.\n");
  EXPECT_EQ(readFile("NOVLST.CFG"), file);
}

// The refused values are chosen to look valid once cut to 8 bits: 256 would become 0, -1 would
// become 255 and 65541 would become 5. The accepted ones show that "$" starts a hexadecimal
// number, that blanks and tabs in front are skipped, and that text after a blank is ignored.
TEST_F(SettingsTest, TakesHeaderHeightsOf0To255AndRefusesTheRest) {
  // The height is kept in 8 bits; a value outside them is refused rather than taken as
  // another height (300 as 44).
  const struct {
    std::string line6;
    int height;  // -1: refused with 106
  } rows[] = {
      {"0", 0},     {"5", 5},      {"255", 255},       {"$FF", 255}, {"  12 lines", 12},
      {"\t7", 7},   {"256", -1},   {"300", -1},        {"-1", -1},   {"-256", -1},
      {"$1FF", -1}, {"65541", -1}, {"2147483647", -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("line 6 \"" + row.line6 + "\"");
    // Left from the row before, a 106 would hide a bad height that was wrongly accepted.
    code_ = 0;
    console_.take();
    const std::string file = "P\r\nA\r\nB\r\nC\r\nD\r\n" + row.line6 + "\r\n";
    writeFile("NOVLST.CFG", file);
    const Settings settings = load();
    if (row.height >= 0) {
      EXPECT_EQ(code_, 0);
      EXPECT_EQ(settings.headerHeight, row.height);
    } else {
      EXPECT_EQ(code_, 106);
      EXPECT_NE(message_.find(" on line 6 of NOVLST.CFG (must be 0 to 255)"), std::string::npos)
          << message_;
      EXPECT_EQ(console_.text(), kReadingLabel) << "the label stays open, without DONE.";
      EXPECT_EQ(readFile("NOVLST.CFG"), file);
    }
  }
}

TEST_F(SettingsTest, TakesTheHeightFromALaterLineWhenLine6IsBlank) {
  writeFile("NOVLST.CFG", "P\r\nA\r\nB\r\nC\r\nD\r\n  \r\n\r\n 9 lines\r\nrest\r\n");
  EXPECT_EQ(load().headerHeight, 9);
  EXPECT_EQ(code_, 0);
  // A refused height names the line it was taken from.
  writeFile("NOVLST.CFG", "P\r\nA\r\nB\r\nC\r\nD\r\n  \r\n\r\n 900 lines\r\nrest\r\n");
  load();
  EXPECT_EQ(code_, 106);
  EXPECT_EQ(message_, "error 106: header height 900 on line 8 of NOVLST.CFG (must be 0 to 255)");
}

TEST_F(SettingsTest, ReadsMissingLinesAsEmptyTextAndZero) {
  const struct {
    const char* name;
    std::string file;
    std::string colour2;
  } rows[] = {
      {"cut after line 5", createdFileCutAfterLine5(), "@X07"},
      {"Ctrl-Z after line 2", "P\r\n@X01\r\n" + kCtrlZ + "@X02\r\n@X03\r\n@X04\r\n7\r\n", ""},
      {"empty file", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    console_.take();
    writeFile("NOVLST.CFG", row.file);
    const Settings settings = load();
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(settings.colour2.view(), row.colour2);
    EXPECT_EQ(settings.headerHeight, 0);
    EXPECT_EQ(console_.text(), kReadingLabel + "DONE.\n");
  }
}

TEST_F(SettingsTest, FailsWith106WhenTheHeightIsNoNumber) {
  // The rule line is longer than this; the report quotes 32 of its dashes.
  const std::string rule = "invalid number \"" + std::string(32, '-') + "\" on line ";
  const struct {
    const char* name;
    std::string file;
    std::string error;  // what the report says, behind "error 106: "
  } rows[] = {
      // The number is then looked for on the rule line.
      {"line 6 emptied", createdFileEdited(6, ""), rule + "7 of NOVLST.CFG"},
      {"line 6 blanked", createdFileEdited(6, "   "), rule + "7 of NOVLST.CFG"},
      {"line 6 removed", createdFileEdited(6, std::nullopt), rule + "6 of NOVLST.CFG"},
      // The number line becomes setting 5 and the rule line is read as the number.
      {"line 3 removed", createdFileEdited(3, std::nullopt), rule + "6 of NOVLST.CFG"},
      {"line 1 removed", createdFileEdited(1, std::nullopt), rule + "6 of NOVLST.CFG"},
      {"a letter behind the digits", "P\r\nA\r\nB\r\nC\r\nD\r\n5x\r\n",
       "invalid number \"5x\" on line 6 of NOVLST.CFG"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    console_.take();
    code_ = 0;
    writeFile("NOVLST.CFG", row.file);
    load();
    EXPECT_EQ(code_, 106);
    EXPECT_EQ(path_, "NOVLST.CFG");
    // Whatever line held it, the report says which setting was read.
    EXPECT_EQ(message_, "error 106: " + row.error +
                            " (read as setting 6, the header height, which line 6 should hold)");
    EXPECT_EQ(console_.text(), kReadingLabel) << "the label stays open, without DONE.";
    EXPECT_TRUE(console::lineOpen());
    // Creating is for a missing file; one that cannot be understood must survive byte for byte, so
    // that it can be corrected.
    EXPECT_EQ(readFile("NOVLST.CFG"), row.file);
  }
}

TEST_F(SettingsTest, CutsLongSettingsAt255) {
  writeFile("NOVLST.CFG", std::string(300, 'p') + "\r\nA\r\nB\r\nC\r\nD\r\n5\r\n");
  const Settings settings = load();
  EXPECT_EQ(settings.hostMainPath.view(), std::string(255, 'p'));
  EXPECT_EQ(settings.fileColour.view(), "A");
}

// A directory of that name must not count as a missing file, or the run would go on to create the
// settings over it. Code 21 is EISDIR, and the last check shows that nothing was put inside the
// directory either.
TEST_F(SettingsTest, ADirectoryOfThatNameEndsTheRunAndIsNotCreatedOver) {
  ASSERT_TRUE(std::filesystem::create_directory("NOVLST.CFG"));
  load();
  EXPECT_EQ(code_, 21);
  EXPECT_EQ(console_.text(), kReadingLabel) << "the error follows the label of the read it ends";
  EXPECT_EQ(listDirectory("."), "NOVLST.CFG ");
  EXPECT_EQ(listDirectory("NOVLST.CFG"), "");
}

}  // namespace
