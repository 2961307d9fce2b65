/*
 * Checks how a modern-host board is told by its setting, how its conferences are looked up, and
 * how a day's uploads are counted in a SQLite file base. The lookup tests write TOML files and
 * question a ModernBoard; the scan tests build a file base with SQLite and read it back through
 * FileBaseReader. Files go by relative names, so these tests rely on ScopedTempDir making its
 * directory the current one. A ModernBoard reads its files once and a FileBaseReader tries its
 * library once, so a case that changes either needs a new object.
 */
#include "host/modern_board.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "support/file_base.hpp"
#include "support/temp_dir.hpp"

namespace {

// The second code opens a deleted file's name and the first one follows it, so NUKED.ZIP packs as
// "@X0FNUKED.ZIP@X08".
const NameColours kColours{"@X08", "@X0F"};

using Outcome = ModernConference::Outcome;

// ".toml" has exactly the 5 characters of the extension and passes, while "toml" has 4 and must be
// turned away before the ending is cut out, as the start position would wrap below zero. Blanks
// after the name do not count.
TEST(ModernBoardTest, TellsAModernBoardByItsSetting) {
  const struct {
    const char* setting;
    bool modern;
  } rows[] = {
      {"/srv/bbs/icboard.toml", true},
      {"ICBOARD.TOML", true},
      {"board.Toml  ", true},
      {".toml", true},
      {"C:\\PCB\\PCBOARD.DAT", false},
      {"icboard.toml.bak", false},
      {"toml", false},
      {"", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.setting);
    EXPECT_EQ(namesModernBoard(row.setting), row.modern);
  }
}

TEST(ModernBoardTest, PathsLieBelowTheRootUnlessAbsolute) {
  EXPECT_EQ(modern_board::underRoot("/srv/bbs/", "uploads/dir"), "/srv/bbs/uploads/dir");
  EXPECT_EQ(modern_board::underRoot("/srv/bbs/", "/var/up/dir"), "/var/up/dir");
  EXPECT_EQ(modern_board::underRoot("", "uploads/dir"), "uploads/dir");
  // Just the last extension goes: "files.meta.toml" keeps "files.meta". In ".dir" the only dot
  // stands at position 0, so the whole name stays and ".db" is added to it. A bare "dir" has no
  // directory part, which leaves the result relative.
  EXPECT_EQ(modern_board::fileBaseOf("/srv/bbs/uploads/dir"), "/srv/bbs/uploads/.icy/dir.db");
  EXPECT_EQ(modern_board::fileBaseOf("up/files.meta.toml"), "up/.icy/files.meta.db");
  EXPECT_EQ(modern_board::fileBaseOf("dir"), ".icy/dir.db");
  EXPECT_EQ(modern_board::fileBaseOf("up/.dir"), "up/.icy/.dir.db");
}

// The four conferences cover the choices for the upload area. An empty metadata path falls back to
// the location plus "/dir", so "uploads" leads to "board/uploads/.icy/dir.db"; a metadata path
// that is given wins over the location; an absolute one ignores the root; a private location does
// not count.
TEST(ModernBoardTest, LooksConferencesUpInTheListByPosition) {
  ScopedTempDir dir;
  const std::string root = dir.path() + "/board/";
  writeModernBoard(
      "[[conference]]\n"
      "name = \"Main Board\"\n"
      "pub_upload_location = \"uploads\"\n"
      "pub_upload_metadata = \"\"\n"
      "\n"
      "[[conference]]\n"
      "name = \"Grüße ☃\"\n"
      "pub_upload_location = \"ignored\"\n"
      "pub_upload_metadata = \"areas/games.toml\"\n"
      "\n"
      "[[conference]]\n"
      "name = \"Elsewhere\"\n"
      "pub_upload_metadata = \"/var/bbs/up/dir\"\n"
      "\n"
      "[[conference]]\n"
      "name = \"Nowhere\"\n"
      "private_upload_location = \"private\"\n");
  ModernBoard board;
  const ShortText setting = "board/icboard.toml";
  // Conference 1 comes again after two failed lookups, to show that a kNotExisting answer leaves
  // nothing behind for the next one. Its expected name is split into two literals because the "e"
  // after \xE1 is a hex digit and would be read as part of the escape.
  const struct {
    int conference;
    Outcome outcome;
    const char* name;
    std::string fileBase;
  } rows[] = {
      {0, Outcome::kFound, "Main Board", "board/uploads/.icy/dir.db"},
      {1, Outcome::kFound,
       "Gr\x81\xE1"
       "e ?",
       "board/areas/.icy/games.db"},
      {2, Outcome::kFound, "Elsewhere", "/var/bbs/up/.icy/dir.db"},
      {3, Outcome::kNoUploadArea, "Nowhere", ""},
      {4, Outcome::kNotExisting, "", ""},
      {32767, Outcome::kNotExisting, "", ""},
      {1, Outcome::kFound,
       "Gr\x81\xE1"
       "e ?",
       "board/areas/.icy/games.db"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.conference);
    // The reference points into `board` and the next lookUp overwrites what it refers to, so the
    // checks stay within one turn of the loop.
    const ModernConference& found = board.lookUp(row.conference, setting);
    EXPECT_EQ(found.outcome, row.outcome);
    // The name is filled in before the upload area is looked at, so "Nowhere" has one although its
    // outcome is kNoUploadArea. A number past the end of the list leaves it empty.
    EXPECT_EQ(found.name.str(), row.name);
    EXPECT_EQ(found.fileBase.opened, row.fileBase);
    EXPECT_EQ(found.mainFile.opened, "board/icboard.toml");
    EXPECT_EQ(found.conferenceList.opened, "board/main/conferences.toml");
    if (row.outcome == Outcome::kNotExisting) {
      EXPECT_EQ(found.conferenceCount, 4);
    }
  }
}

TEST(ModernBoardTest, TheConferenceListComesFromThePathsTable) {
  ScopedTempDir dir;
  std::filesystem::create_directories("board/etc");
  writeFile("board/etc/confs.toml",
            "[[conference]]\nname = \"Relative\"\n"
            "pub_upload_location = \"u\"\n");
  writeFile("elsewhere.toml",
            "[[conference]]\nname = \"Absolute\"\n"
            "pub_upload_location = \"u\"\n");
  // The two lists differ in their conference's name, which proves which of them was read. A
  // relative path is taken from the directory of icboard.toml, an absolute one as it stands.
  const struct {
    std::string icboard;
    const char* name;
    std::string list;
  } rows[] = {
      {"[paths]\nconferences = \"etc/confs.toml\"\n", "Relative", "board/etc/confs.toml"},
      {"[paths]\nconferences = \"" + dir.path() + "/elsewhere.toml\"\n", "Absolute",
       dir.path() + "/elsewhere.toml"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.icboard);
    writeFile("board/icboard.toml", row.icboard);
    // A new board for each row: the first lookUp keeps what it read, so a reused one would answer
    // with the previous row's list.
    ModernBoard board;
    const ModernConference& found = board.lookUp(0, "board/icboard.toml");
    EXPECT_EQ(found.outcome, Outcome::kFound);
    EXPECT_EQ(found.name.str(), row.name);
    EXPECT_EQ(found.conferenceList.opened, row.list);
  }
}

TEST(ModernBoardTest, ABoardWhoseFilesCannotBeReadSaysWhich) {
  ScopedTempDir dir;
  // An empty icboard.toml is valid TOML and leads to the default list, so those rows reach the
  // second file. Columns count from 1: in `name = "x` the text breaks off at the line's end,
  // column 10, and in `name = = 3` the second equals sign stands at column 8. A wrong [paths]
  // entry is blamed on icboard.toml, which holds it, and not on the list.
  const struct {
    const char* icboard;  // nullptr: missing
    const char* list;     // nullptr: missing
    Outcome outcome;
    const char* file;
    bool present;
    const char* problem;
  } rows[] = {
      {nullptr, nullptr, Outcome::kNoMainFile, "board/icboard.toml", false, ""},
      {"[board]\nname = \"x\n", nullptr, Outcome::kNoMainFile, "board/icboard.toml", true,
       "has a syntax error at line 2, column 10 ("},
      {"", nullptr, Outcome::kNoConferenceList, "board/main/conferences.toml", false, ""},
      {"", "[[conference]]\nname = = 3\n", Outcome::kNoConferenceList,
       "board/main/conferences.toml", true, "has a syntax error at line 2, column 8 ("},
      {"", "conference = 3\n", Outcome::kNoConferenceList, "board/main/conferences.toml", true,
       "holds a \"conference\" that is no list"},
      {"[paths]\nconferences = 7\n", nullptr, Outcome::kNoMainFile, "board/icboard.toml", true,
       "holds a [paths] conferences that is no text"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.icboard ? row.icboard : "(missing)");
    // Clears away the previous row's files, so that a nullptr really means a missing file. The
    // directory for the list is made anew, which leaves the file itself as the thing that is
    // missing.
    std::filesystem::remove_all("board");
    std::filesystem::create_directories("board/main");
    if (row.icboard) writeFile("board/icboard.toml", row.icboard);
    if (row.list) writeFile("board/main/conferences.toml", row.list);
    ModernBoard board;
    const ModernConference& found = board.lookUp(0, "board/icboard.toml");
    EXPECT_EQ(found.outcome, row.outcome);
    EXPECT_EQ(found.file.written, row.file);
    EXPECT_EQ(found.presence.present(), row.present);
    // Compares just the beginning, up to the bracket, because the words after it are the TOML
    // parser's own; the full text is printed on a mismatch.
    EXPECT_EQ(found.problem.substr(0, std::string(row.problem).size()), row.problem)
        << found.problem;
  }
}

// A file base with rows either side of the local midnights and of UTC's around the run date,
// in a zone five hours behind UTC in winter.
class FileBaseScanTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the reader is gone before the
  // time zone and the directory are.
  ScopedTempDir dir_;
  ScopedTimeZone zone_{"America/New_York"};
  const std::string base_ = "dir.db";
  FileBaseReader reader_;
};

// Local midnight on this date is 05:00 UTC, so the day runs from there up to, but not including,
// 05:00 UTC on the 6th. MIDNIGHT.ZIP lies on the first bound and is taken, AFTER.ZIP lies on the
// second and is not. The attributes show that bit 0x80 alone marks a deleted file: 0x01 and 0x40
// do not.
TEST_F(FileBaseScanTest, TakesTheRowsOfTheLocalDayInTheOrderOfTheirIds) {
  runSql(base_, std::string(kFileBaseSchema) +
                    // Ids out of the order of insertion: the scan follows the ids.
                    "INSERT INTO files (id, name, date, size) VALUES (50, 'LAST.ZIP', "
                    "strftime('%s', '2026-03-05 12:00:00', 'utc') * 1000, 1);" +
                    fileRow("BEFORE.ZIP", "2026-03-04 23:59:59", "1000") +
                    fileRow("MIDNIGHT.ZIP", "2026-03-05 00:00:00", "2") +
                    // 19:00 local is midnight UTC: the same local day on both sides.
                    fileRow("UTC-EVE.ZIP", "2026-03-05 18:59:59", "4") +
                    fileRow("UTC-DAY.ZIP", "2026-03-05 19:00:00", "8") +
                    fileRow("NUKED.ZIP", "2026-03-05 20:00:00", "16", 0x80 | 0x01) +
                    fileRow("FREE.ZIP", "2026-03-05 21:00:00", "32", 0x01 | 0x40) +
                    fileRow("BIG.ISO", "2026-03-05 22:00:00", "6000000000") +
                    fileRow("LAST-SECOND.ZIP", "2026-03-05 23:59:59", "64") +
                    fileRow("AFTER.ZIP", "2026-03-06 00:00:00", "128") +
                    "UPDATE files SET id = 1 WHERE name = 'LAST.ZIP';");
  const FileBaseScan scan = reader_.scan(base_, "2026-03-05", kColours);
  ASSERT_TRUE(scan.scanned) << scan.problem;
  // Deleted files count here too: seven that remain and NUKED.ZIP make 8.
  EXPECT_EQ(scan.day.filesToday, 8);
  EXPECT_EQ(scan.day.nukedToday, 1);
  // The small sizes are mostly distinct powers of two, so a wrong sum tells which row slipped in
  // or out: 16 too many means the deleted file was added. BIG.ISO is larger than 32 bits can hold,
  // so the sum must stay 64 bits wide throughout.
  EXPECT_EQ(scan.bytesToday, 1 + 2 + 4 + 8 + 32 + 6000000000LL + 64);
  EXPECT_EQ(scan.day.packed.current, 2);
  EXPECT_EQ(scan.day.packed.lines[1].str(),
            "LAST.ZIP MIDNIGHT.ZIP UTC-EVE.ZIP UTC-DAY.ZIP @X0FNUKED.ZIP@X08 FREE.ZIP BIG.ISO");
  // Two colour codes of 4 characters each, which take up room in the text but none on the screen.
  EXPECT_EQ(scan.day.packed.hidden[1], 8);
  EXPECT_EQ(scan.day.packed.lines[2].str(), "LAST-SECOND.ZIP");
}

TEST_F(FileBaseScanTest, LongAndUtf8NamesPackWholeAndInCodePage437) {
  const std::string longName(100, 'L');
  runSql(base_, std::string(kFileBaseSchema) +
                    fileRow("Übersicht 2026.pdf", "2026-03-05 10:00", "1") +
                    fileRow(longName, "2026-03-05 11:00", "1") +
                    fileRow("☃ snow.txt", "2026-03-05 12:00", "1") +
                    fileRow(std::string(300, 'X'), "2026-03-05 13:00", "1"));
  const FileBaseScan scan = reader_.scan(base_, "2026-03-05", kColours);
  ASSERT_TRUE(scan.scanned) << scan.problem;
  EXPECT_EQ(scan.day.filesToday, 4);
  // A name that passes the limit opens a line of its own, but leaves no empty line.
  EXPECT_EQ(scan.day.packed.current, 4);
  // The two UTF-8 bytes of the first letter become the single byte 0x9A. The literal is split
  // because the "b" after it is a hex digit and would be read as part of the escape.
  EXPECT_EQ(scan.day.packed.lines[1].str(),
            "\x9A"
            "bersicht 2026.pdf");
  EXPECT_EQ(scan.day.packed.lines[2].str(), longName);
  EXPECT_EQ(scan.day.packed.lines[3].str(), "? snow.txt");
  // A ShortText line holds 255 characters at most, so a name of 300 is cut there, while the one of
  // 100 stays whole.
  EXPECT_EQ(scan.day.packed.lines[4].str(), std::string(255, 'X'));
}

TEST_F(FileBaseScanTest, AnEmptyFileBaseGivesADayOfNothing) {
  runSql(base_, kFileBaseSchema);
  const FileBaseScan scan = reader_.scan(base_, "2026-03-05", kColours);
  // A day without uploads is still a successful scan, which keeps it apart from a file base that
  // could not be read.
  ASSERT_TRUE(scan.scanned) << scan.problem;
  EXPECT_EQ(scan.day.filesToday, 0);
  EXPECT_EQ(scan.bytesToday, 0);
  EXPECT_EQ(scan.day.packed.lines[1].str(), "");
}

TEST_F(FileBaseScanTest, AFileThatIsNoFileBaseOfThisVersionIsNotScanned) {
  // "another table" sets user_version 1, so that the missing table is its one difference; "version
  // 0" has the table but leaves the version at SQLite's default.
  const struct {
    const char* what;
    std::string bytes;  // written as they are; empty: made by `sql`
    std::string sql;
    bool present;
    std::string problem;
  } rows[] = {
      {"missing", "", "", false, ""},
      {"0 bytes", "", "", true, "is empty (0 bytes), no file base"},
      {"another table", "", "CREATE TABLE other (x); PRAGMA user_version = 1;", true,
       "is no file base (it holds no table \"files\")"},
      {"version 2", "", std::string(kFileBaseSchema) + "PRAGMA user_version = 2;", true,
       "is a file base of user_version 2, not of the version 1 novlst reads"},
      {"version 0", "", "CREATE TABLE files (id INTEGER PRIMARY KEY);", true,
       "is a file base of user_version 0, not of the version 1 novlst reads"},
      {"no database", std::string(4096, 'x'), "", true,
       "cannot be read as a file base (file is not a database)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::filesystem::remove(base_);
    if (!row.bytes.empty()) writeFile(base_, row.bytes);
    if (!row.sql.empty()) runSql(base_, row.sql);
    // Neither `bytes` nor `sql` can ask for an empty file, so this row is known by its name.
    // SQLite takes a file of 0 bytes for an empty database, so the expected wording has to come
    // from the reader's own check.
    if (std::string(row.what) == "0 bytes") writeFile(base_, "");
    const FileBaseScan scan = reader_.scan(base_, "2026-03-05", kColours);
    EXPECT_FALSE(scan.scanned);
    EXPECT_EQ(scan.presence.present(), row.present);
    EXPECT_EQ(scan.problem, row.problem);
  }
}

TEST_F(FileBaseScanTest, ADamagedFileBaseIsNamedInSqlitesWords) {
  // Without the write-ahead log the rows go straight into dir.db, which the code below overwrites.
  runSql(base_, std::string(kFileBaseSchema) + "PRAGMA journal_mode = DELETE;");
  std::string rows;
  for (int i = 0; i < 200; ++i) {
    rows += fileRow("F" + std::to_string(i) + std::string(200, 'n'), "2026-03-05 10:00", "1");
  }
  runSql(base_, rows);
  // Pages of the table overwritten in the middle of the file.
  std::string bytes = readFile(base_);
  // The names alone come to over 40,000 bytes. The check also keeps the loop's upper bound, size
  // minus 4096, above its start at 8192.
  ASSERT_GT(bytes.size(), 16384u);
  // The first 8192 bytes stay as they were, so SQLite still finds its header and the table's
  // definition and meets the damage when it reads the rows.
  for (std::size_t i = 8192; i < bytes.size() - 4096; ++i) bytes[i] = static_cast<char>(i * 7);
  writeFile(base_, bytes);
  const FileBaseScan scan = reader_.scan(base_, "2026-03-05", kColours);
  EXPECT_FALSE(scan.scanned);
  EXPECT_EQ(scan.problem, "cannot be read as a file base (database disk image is malformed)");
}

// Reading a database in WAL mode normally makes a -wal and a -shm file beside it. The directory
// and the file's bytes are compared before and after the scan, to show that neither changes.
TEST_F(FileBaseScanTest, LeavesNoLogOrIndexWhereTheBoardHadNone) {
  runSql(base_, std::string(kFileBaseSchema) + fileRow("A.ZIP", "2026-03-05 10:00", "5"));
  ASSERT_EQ(listDirectory("."), "dir.db ");
  const std::string before = readFile(base_);
  const FileBaseScan scan = reader_.scan(base_, "2026-03-05", kColours);
  ASSERT_TRUE(scan.scanned) << scan.problem;
  EXPECT_EQ(scan.day.filesToday, 1);
  EXPECT_EQ(listDirectory("."), "dir.db ");
  EXPECT_EQ(readFile(base_), before);
}

TEST_F(FileBaseScanTest, ReadsTheRowsARunningBoardHasInItsLog) {
  runSql(base_, std::string(kFileBaseSchema) + fileRow("OLD.ZIP", "2026-03-05 10:00", "5"));
  // The board holds the file base open, its newest row still in the log only.
  sqlite3* board = nullptr;
  ASSERT_EQ(sqlite3_open(base_.c_str(), &board), SQLITE_OK);
  // Keeps SQLite from moving the log into the main file by itself. The connection also stays open
  // during the scan, as closing the last one would do the same and remove the log.
  ASSERT_EQ(sqlite3_exec(board, "PRAGMA wal_autocheckpoint = 0;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(board, fileRow("NEW.ZIP", "2026-03-05 11:00", "7").c_str(), nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  // Makes sure the new row is really in a log before the scan; a reader that left the log out
  // would find one file and 5 bytes.
  ASSERT_EQ(listDirectory("."), "dir.db dir.db-shm dir.db-wal ");
  const FileBaseScan scan = reader_.scan(base_, "2026-03-05", kColours);
  // Closed before the checks, because a failing ASSERT leaves the test at once and would skip it.
  sqlite3_close(board);
  ASSERT_TRUE(scan.scanned) << scan.problem;
  EXPECT_EQ(scan.day.filesToday, 2);
  EXPECT_EQ(scan.bytesToday, 12);
  EXPECT_EQ(scan.day.packed.lines[1].str(), "OLD.ZIP NEW.ZIP");
}

}  // namespace

// SQLite is loaded at the first scan: a system without it, or with one that lacks a function
// the reader calls, gets each file base skipped with the reason, and the scan goes on.
TEST_F(FileBaseScanTest, ASystemWithoutAUsableSqliteSkipsTheFileBaseSayingWhy) {
  runSql(base_, std::string(kFileBaseSchema) + fileRow("A.ZIP", "2026-03-05 10:00", "5"));
  struct Case {
    const char* library;
    const char* problem;
  };
  // The first library does not exist, so loading it fails and the message carries the dynamic
  // loader's words. The second loads but is not SQLite, so the search for its functions fails and
  // names the one that was missing.
  const Case cases[] = {
      {"libnovlst-no-such-sqlite.so.0",
       "cannot be read: novlst reads file bases with SQLite, which this system lacks "
       "(libnovlst-no-such-sqlite.so.0: cannot open shared object file: No such file or "
       "directory); install the package libsqlite3-0"},
      {"libc.so.6",
       "cannot be read: the system's SQLite (libc.so.6) has no sqlite3_open_v2; it is too old "
       "for novlst"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.library);
    FileBaseReader reader(row.library);
    // The second scan does not try to load again, and must still give the same reason as the
    // first.
    for (int scan = 0; scan < 2; ++scan) {
      const FileBaseScan found = reader.scan(base_, "2026-03-05", kColours);
      EXPECT_FALSE(found.scanned);
      // The file base is there and is not to blame, so it counts as present and `problem` carries
      // the reason.
      EXPECT_TRUE(found.presence.present());
      EXPECT_EQ(found.problem, row.problem);
    }
  }
  // The system's own, loaded once for every scan of a run.
  FileBaseReader reader;
  for (int scan = 0; scan < 2; ++scan) {
    const FileBaseScan found = reader.scan(base_, "2026-03-05", kColours);
    ASSERT_TRUE(found.scanned) << found.problem;
    EXPECT_EQ(found.day.filesToday, 1);
  }
}
