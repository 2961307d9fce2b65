#include "host/host_files.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

namespace {

using Outcome = HostFiles::Outcome;

// A PCBOARD.DAT with `path` on line 31 and other settings around it.
std::string mainFile(const std::string& path) {
  std::vector<std::string> lines(30, "C:\\PCB\\SOMETHING.DAT");
  lines.push_back(path);
  lines.push_back("C:\\PCB\\NOT-THIS.DAT");
  return crlf(lines);
}

// One block of 33 lines: the name on line 1, the listing path on line 15, "0" elsewhere.
std::vector<std::string> block(const std::string& name, const std::string& listingPath) {
  // A name line of "0" means that the conference does not exist, so a reader that takes the name
  // from a filler line by mistake gives a different outcome and not just a different name.
  std::vector<std::string> lines(33, "0");
  lines[0] = name;
  lines[14] = listingPath;
  return lines;
}

std::string describe(const HostFiles::Conference& c) {
  // The outcome's numeric value is the index into this array, so the texts have to stand in the
  // order of the enumerators, and a new enumerator needs its text at the same position.
  const char* outcomes[] = {"no main file",
                            "main file too short",
                            "main file in UTF-16",
                            "no conference file",
                            "conference file in UTF-16",
                            "not existing",
                            "found"};
  // The quotes keep an empty name or a leading space visible in the compared text, as in: found "
  // Spaced" "SPACED.LST".
  return std::string(outcomes[static_cast<int>(c.outcome)]) + " \"" + c.name.str() + "\" \"" +
         c.listing.written + "\"";
}

TEST(HostFilesTest, AnswersEveryConferenceFromItsBlock) {
  ScopedTempDir dir;
  std::filesystem::create_directory("host");
  writeFile("PCBOARD.DAT", mainFile("host/CONF.DAT"));
  std::vector<std::string> lines = block("Main Board", "host/MAIN.LST");
  // Conferences 1 to 3. "0 Closed" shows that a "0" in front is enough to mark a conference as not
  // existing, while an empty name or one that begins with a space still counts as found.
  for (const auto& more : {block("0 Closed", "host/CLOSED.LST"), block("", "EMPTY.LST"),
                           block(" Spaced", "SPACED.LST")}) {
    lines.insert(lines.end(), more.begin(), more.end());
  }
  // Conference 4: the name line and the lines up to 12 of its block, the last without a
  // line end.
  const std::vector<std::string> partial = block("Partial", "PARTIAL.LST");
  lines.insert(lines.end(), partial.begin(), partial.begin() + 12);
  std::string bytes = crlf(lines);
  bytes.erase(bytes.size() - 2);
  writeFile("host/CONF.DAT", bytes);

  struct Case {
    std::int32_t conference;
    std::string expected;
  };
  // Conferences 5 and 32767 lie wholly past the end of the file. They are found with an empty name
  // and path, unlike conference 1, which its own name line marks as not existing.
  const Case cases[] = {
      {0, "found \"Main Board\" \"host/MAIN.LST\""},
      {1, "not existing \"\" \"\""},
      {2, "found \"\" \"EMPTY.LST\""},
      {3, "found \" Spaced\" \"SPACED.LST\""},
      {4, "found \"Partial\" \"\""},
      {5, "found \"\" \"\""},
      {32767, "found \"\" \"\""},
  };
  HostFiles host;
  for (const Case& c : cases) {
    SCOPED_TRACE("conference " + std::to_string(c.conference));
    EXPECT_EQ(describe(host.lookUp(c.conference, "PCBOARD.DAT")), c.expected);
  }
}

TEST(HostFilesTest, MapsEveryPathTakenFromAFile) {
  // A board copied from DOS: upper-case DOS paths in the files, mixed case on disk.
  ScopedTempDir dir;
  std::filesystem::create_directories("c/Pcb/Main");
  writeFile("c/Pcb/PCBoard.Dat", mainFile("C:\\PCB\\MAIN\\CNAMES  "));
  std::vector<std::string> lines = block("Main Board", "c:/pcb/main/upload.dir");
  const std::vector<std::string> second = block("Other", "D:\\OTHER\\OTHER.DIR");
  lines.insert(lines.end(), second.begin(), second.end());
  writeFile("c/Pcb/Main/CNames", crlf(lines));
  DriveMap drives;
  std::string error;
  // Drive C: stands for the directory c, so C:\PCB leads to c/Pcb once the case is matched. The
  // later checks depend on this mapping, hence ASSERT.
  ASSERT_TRUE(drives.add('C', "c", error)) << error;
  std::string c;  // a relative directory is resolved
  ASSERT_EQ(platform::absolutePath("c", c), 0);
  // Each name as it is on disk; where the file system ignores case (Windows), as written.
  const bool caseIgnored = fileExists("c/PCB/MAIN/CNAMES");
  // Builds an expected `opened` path: the absolute directory, then the spelling on disk or the
  // written one, with each slash turned into the platform's separator.
  const auto path = [&](const std::string& onDisk, const std::string& written) {
    std::string result = c;
    for (const char letter : caseIgnored ? written : onDisk) {
      result += letter == '/' ? platform::pathSeparator() : letter;
    }
    return result;
  };
  const std::string conferenceFile = path("/Pcb/Main/CNames", "/PCB/MAIN/CNAMES");

  HostFiles host(drives);
  const HostFiles::Conference main = host.lookUp(0, "C:\\PCB\\PCBOARD.DAT");
  EXPECT_EQ(describe(main), "found \"Main Board\" \"c:/pcb/main/upload.dir\"");
  EXPECT_EQ(main.mainFile.written, "C:\\PCB\\PCBOARD.DAT");
  EXPECT_EQ(main.mainFile.opened, path("/Pcb/PCBoard.Dat", "/PCB/PCBOARD.DAT"));
  EXPECT_EQ(main.conferenceFile.written, "C:\\PCB\\MAIN\\CNAMES  ");
  EXPECT_EQ(main.conferenceFile.opened, conferenceFile);
  EXPECT_EQ(main.listing.written, "c:/pcb/main/upload.dir");
  // Not there: kept as written.
  EXPECT_EQ(main.listing.opened, path("/Pcb/Main/upload.dir", "/pcb/main/upload.dir"));
  // The flag tells of the drive letter and not of the file: upload.dir is missing, but C: is
  // mapped.
  EXPECT_FALSE(main.listing.driveNotMapped);
  const HostFiles::Conference other = host.lookUp(1, "C:\\PCB\\PCBOARD.DAT");
  EXPECT_EQ(describe(other), "found \"Other\" \"D:\\OTHER\\OTHER.DIR\"");
  // D: was not added to the drive map. That is reported only where the platform has no drive paths
  // of its own.
  EXPECT_EQ(other.listing.driveNotMapped, !platform::drivePathsAreNative());

  // Where PCBOARD.DAT was looked for shows when it is not found: here a file named
  // "C:\PCB\PCBOARD.DAT" in the current directory, as no drive is mapped (on Windows the
  // machine's own C:\PCB, which the test machine lacks).
  HostFiles unmapped;
  const HostFiles::Conference missing = unmapped.lookUp(0, "C:\\PCB\\PCBOARD.DAT");
  EXPECT_EQ(missing.outcome, Outcome::kNoMainFile);
  EXPECT_EQ(missing.file.opened, "C:\\PCB\\PCBOARD.DAT");
  EXPECT_EQ(missing.file.driveNotMapped, !platform::drivePathsAreNative());
  // The setting in another case, with a trailing tab.
  HostFiles lowerCase(drives);
  // Case is matched and the tab dropped before opening, so this spelling reaches the same two
  // files.
  const HostFiles::Conference found = lowerCase.lookUp(0, "c:\\pcb\\pcboard.dat\t");
  EXPECT_EQ(found.outcome, Outcome::kFound);
  EXPECT_EQ(found.mainFile.opened, path("/Pcb/PCBoard.Dat", "/pcb/pcboard.dat"));
  EXPECT_EQ(found.conferenceFile.opened, conferenceFile);
}

TEST(HostFilesTest, MissingFilesAreReported) {
  struct Case {
    const char* what;
    const char* mainPath;
    std::string mainBytes;  // written to PCBOARD.DAT
    Outcome expected;
  };
  const Case cases[] = {
      {"no PCBOARD.DAT", "PCBOARD.DAT", "", Outcome::kNoMainFile},
      {"empty main path", "", "", Outcome::kNoMainFile},
      {"PCBOARD.DAT names a missing file", "PCBOARD.DAT", mainFile("MISSING.DAT"),
       Outcome::kNoConferenceFile},
      {"PCBOARD.DAT of 30 lines", "PCBOARD.DAT", crlf(std::vector<std::string>(30, "CONF.DAT")),
       Outcome::kMainFileTooShort},
      {"line 31 names a directory", "PCBOARD.DAT", mainFile("."), Outcome::kNoConferenceFile},
      {"line 31 names the conference file", "PCBOARD.DAT", mainFile("CONF.DAT"), Outcome::kFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each row keeps a PCBOARD.DAT of one row from being found by another that
    // needs it missing.
    ScopedTempDir dir;
    // Empty bytes leave the file uncreated instead of creating an empty one.
    if (!c.mainBytes.empty()) writeFile("PCBOARD.DAT", c.mainBytes);
    // Present for every row, so a failing outcome comes from PCBOARD.DAT or from the path given
    // for it.
    writeFile("CONF.DAT", crlf(block("Main Board", "MAIN.LST")));
    HostFiles host;
    EXPECT_EQ(host.lookUp(0, c.mainPath).outcome, c.expected);
  }
}

// Host files saved by an editor on Windows: a UTF-8 mark is no part of line 1, and a file in
// UTF-16 reads as no line of text.
TEST(HostFilesTest, SkipsAUtf8MarkAndRefusesUtf16) {
  const std::string kMark = "\xEF\xBB\xBF";
  const std::string kUtf16 =
      "\xFF\xFE"
      "C\0:\0\r\0\n\0";
  const struct {
    const char* what;
    std::string mainBytes;
    std::string conferenceBytes;
    std::string expected;
  } rows[] = {
      {"plain files", mainFile("CONF.DAT"), crlf(block("Main Board", "MAIN.LST")),
       "found \"Main Board\" \"MAIN.LST\""},
      {"a mark in front of each", kMark + mainFile("CONF.DAT"),
       kMark + crlf(block("Main Board", "MAIN.LST")), "found \"Main Board\" \"MAIN.LST\""},
      // Line 1 of PCBOARD.DAT is not used, but a mark still counts no line.
      {"a mark in front of a PCBOARD.DAT of 30 lines",
       kMark + crlf(std::vector<std::string>(30, "CONF.DAT")),
       crlf(block("Main Board", "MAIN.LST")), "main file too short \"\" \"\""},
      // A mark kept in front of a conference name "0" would hide the marker.
      {"a mark in front of a name line \"0\"", mainFile("CONF.DAT"),
       kMark + crlf(block("0", "MAIN.LST")), "not existing \"\" \"\""},
      {"PCBOARD.DAT in UTF-16", kUtf16, crlf(block("Main Board", "MAIN.LST")),
       "main file in UTF-16 \"\" \"\""},
      {"the conference file in UTF-16", mainFile("CONF.DAT"), kUtf16,
       "conference file in UTF-16 \"\" \"\""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ScopedTempDir dir;
    writeFile("PCBOARD.DAT", row.mainBytes);
    writeFile("CONF.DAT", row.conferenceBytes);
    HostFiles host;
    const HostFiles::Conference& found = host.lookUp(0, "PCBOARD.DAT");
    EXPECT_EQ(describe(found), row.expected);
    if (found.outcome == Outcome::kMainFileUtf16 ||
        found.outcome == Outcome::kConferenceFileUtf16) {
      EXPECT_EQ(found.file.written,
                found.outcome == Outcome::kMainFileUtf16 ? "PCBOARD.DAT" : "CONF.DAT");
    }
  }
}

TEST(HostFilesTest, ConferenceFileLinesFollowTheLineRules) {
  ScopedTempDir dir;
  writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
  std::vector<std::string> lines = block(std::string(300, 'N'), "MAIN.LST");
  const std::vector<std::string> second = block("0", "CLOSED.LST");
  lines.insert(lines.end(), second.begin(), second.end());
  // A Ctrl-Z at the start of line 20 ends the file: conference 1's "0" is never read.
  writeFile("CONF.DAT", crlf({lines.begin(), lines.begin() + 19}) + "\x1a" +
                            crlf({lines.begin() + 19, lines.end()}));
  HostFiles host;
  const HostFiles::Conference first = host.lookUp(0, "PCBOARD.DAT");
  EXPECT_EQ(first.outcome, Outcome::kFound);
  EXPECT_EQ(first.name.view(), std::string(255, 'N'));
  EXPECT_EQ(first.listing.written, "MAIN.LST");
  EXPECT_EQ(describe(host.lookUp(1, "PCBOARD.DAT")), "found \"\" \"\"");
}

TEST(HostFilesTest, ReadsEachFileOncePerRun) {
  ScopedTempDir dir;
  writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
  std::vector<std::string> lines = block("Main Board", "MAIN.LST");
  const std::vector<std::string> second = block("0", "CLOSED.LST");
  lines.insert(lines.end(), second.begin(), second.end());
  writeFile("CONF.DAT", crlf(lines));

  HostFiles host;
  EXPECT_EQ(describe(host.lookUp(0, "PCBOARD.DAT")), "found \"Main Board\" \"MAIN.LST\"");
  // What the first lookup read stands for the rest of the run.
  writeFile("CONF.DAT", crlf(block("0", "CHANGED.LST")));
  EXPECT_EQ(describe(host.lookUp(0, "PCBOARD.DAT")), "found \"Main Board\" \"MAIN.LST\"");
  // Conferences 1 and 2 were not asked for before the files went, so their answers show that the
  // first lookup kept more than the block it needed.
  std::remove("CONF.DAT");
  std::remove("PCBOARD.DAT");
  EXPECT_EQ(describe(host.lookUp(1, "PCBOARD.DAT")), "not existing \"\" \"\"");
  EXPECT_EQ(describe(host.lookUp(2, "PCBOARD.DAT")), "found \"\" \"\"");

  // What was read belongs to the object: a new one goes to the disk again and finds PCBOARD.DAT
  // gone.
  HostFiles nextRun;
  EXPECT_EQ(nextRun.lookUp(0, "PCBOARD.DAT").outcome, Outcome::kNoMainFile);
}

TEST(HostFilesTest, MissingFilesAreRememberedForTheRun) {
  ScopedTempDir dir;
  HostFiles noMainFile;
  EXPECT_EQ(noMainFile.lookUp(0, "PCBOARD.DAT").outcome, Outcome::kNoMainFile);
  // Creating the file now changes nothing for this object, as a failed search is kept just as a
  // successful reading is.
  writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
  EXPECT_EQ(noMainFile.lookUp(0, "PCBOARD.DAT").outcome, Outcome::kNoMainFile);

  HostFiles noConferenceFile;
  // PCBOARD.DAT exists by now, so this object gets one step further and remembers the missing
  // conference file instead.
  EXPECT_EQ(noConferenceFile.lookUp(0, "PCBOARD.DAT").outcome, Outcome::kNoConferenceFile);
  writeFile("CONF.DAT", crlf(block("Main Board", "MAIN.LST")));
  EXPECT_EQ(noConferenceFile.lookUp(0, "PCBOARD.DAT").outcome, Outcome::kNoConferenceFile);

  HostFiles nextRun;
  EXPECT_EQ(nextRun.lookUp(0, "PCBOARD.DAT").outcome, Outcome::kFound);
}

TEST(HostFilesTest, KeepsOnlyTheWantedConferences) {
  ScopedTempDir dir;
  writeFile("PCBOARD.DAT", mainFile("CONF.DAT"));
  std::vector<std::string> lines;
  for (int c = 0; c < 4; ++c) {
    const std::vector<std::string> more =
        block("Conf " + std::to_string(c), "L" + std::to_string(c));
    lines.insert(lines.end(), more.begin(), more.end());
  }
  writeFile("CONF.DAT", crlf(lines));
  HostFiles host;
  // Wanted numbers may come in any order and may lie past the file's end or outside the 16-bit
  // range. They are all given before the first lookup, which is the one that reads the files.
  for (const std::int32_t wanted : {2, 0, 9, -1, 40000}) host.want(wanted);
  EXPECT_EQ(describe(host.lookUp(2, "PCBOARD.DAT")), "found \"Conf 2\" \"L2\"");
  EXPECT_EQ(describe(host.lookUp(0, "PCBOARD.DAT")), "found \"Conf 0\" \"L0\"");
  EXPECT_EQ(describe(host.lookUp(9, "PCBOARD.DAT")), "found \"\" \"\"");  // past the end
  // Conference 1 has a block in the file but was not wanted, so asking for it throws instead of
  // giving an empty answer. Without a want() call, as in the other tests, no such limit applies.
  EXPECT_THROW(host.lookUp(1, "PCBOARD.DAT"), std::logic_error);
}

}  // namespace
