// Whole runs of the built novlst on boards of the modern host, made from TOML and SQL text:
// what the console, standard error and the exit status say, what the bulletin and the record
// hold, that the board's files stay as they were, and that a file base another program holds
// locked is waited for briefly and then skipped.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "support/file_base.hpp"
#include "support/novlst_run.hpp"
#include "support/one_conference_board.hpp"
#include "support/process_run.hpp"
#include "support/scratch_copy.hpp"
#include "support/temp_dir.hpp"

namespace {

const char* const kConferences =
    "[[conference]]\n"
    "name = \"Main Board\"\n"
    "pub_upload_location = \"uploads\"\n"
    "\n"
    "[[conference]]\n"
    "name = \"Dateien für alle\"\n"
    "pub_upload_location = \"gone\"\n"
    "pub_upload_metadata = \"/nonexistent/novlst-test/dir\"\n";

// Main Board's file base: two uploads of 2026-03-05 in Tokyo (one of them after UTC's
// midnight, one deleted) and one of the day before, a file of 5 GiB among them.
void writeMainFileBase() {
  ScopedTimeZone tokyo("Asia/Tokyo");
  runSql("board/uploads/.icy/dir.db",
         std::string(kFileBaseSchema) + fileRow("EVE.ZIP", "2026-03-04 23:59:59", "1") +
             fileRow("MORNING.ISO", "2026-03-05 00:00:00", "5368709120") +
             fileRow("NOON.ZIP", "2026-03-05 12:00:00", "1000", 0x80) +
             fileRow("NIGHT.ZIP", "2026-03-05 23:59:59", "24"));
}

void writeBoard() {
  writeModernBoard(kConferences, "0\r\n1\r\n2\r\n");
  std::filesystem::create_directories("board/uploads/.icy");
  writeMainFileBase();
}

ProcessResult runInTokyo(std::vector<std::string> arguments) {
  ScopedTimeZone tokyo("Asia/Tokyo");
  return runBinary(std::move(arguments));
}

const std::string kBanner = "\n             Newarrivals build 0.970\n\n";

TEST(ModernBoardRunTest, ARunCountsTheLocalDayAndLeavesTheBoardAsItWas) {
  ScopedTempDir dir;
  writeBoard();
  const auto boardBefore = snapshot();
  const ProcessResult run = runInTokyo({"--date", "2026-03-05"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, kBanner +
                         "Reading novlst.cfg                       DONE.\n"
                         "Reading novlst.cnf                       DONE.\n"
                         "Reading Main Board\n"
                         "Creating bulletin for Main Board\n"
                         "Reading novlst.cnf                       DONE.\n"
                         "Reading Dateien f\x81r alle\n"
                         "Reading novlst.cnf                       DONE.\n"
                         "Error! (Conference dont exist)\n");
  EXPECT_EQ(run.err,
            "novlst: conference 1: no bulletin: file base \"/nonexistent/novlst-test/.icy/dir.db\" "
            "is missing\n"
            "novlst: conference 2: no bulletin: conference list \"board/main/conferences.toml\" "
            "holds conferences 0 to 1\n");
  EXPECT_EQ(readFile("RECORD.0"), "5368709144\r\n3\r\n03-05-26\r\n1\r\n");
  EXPECT_EQ(readFile("YESTERDA.0"), std::string("03-05-26\r\n5368709144\r\n3\r\n1\r\n") +
                                        "03-05-26\r\n5368709144\r\n3\r\n1\r\n");
  const std::string bulletin = readFile("NOVLST.0");
  EXPECT_NE(bulletin.find("MORNING.ISO @X0FNOON.ZIP@X08 NIGHT.ZIP\r\n"), std::string::npos)
      << bulletin;
  EXPECT_NE(bulletin.find("Newarrivals in bytes: @X075368709144@X08 (@X073 files@X08)"),
            std::string::npos)
      << bulletin;
  // No file of the board was made or changed: no log, no index beside the file base.
  auto boardAfter = snapshot();
  for (const char* own : {"./NOVLST.0", "./YESTERDA.0", "./RECORD.0"}) boardAfter.erase(own);
  EXPECT_EQ(boardAfter, boardBefore);

  // The next day the record of more than 32 bits stands against a smaller day.
  const ProcessResult next = runInTokyo({"--date", "2026-03-06"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(readFile("RECORD.0"), "5368709144\r\n3\r\n03-05-26\r\n1\r\n");
}

TEST(ModernBoardRunTest, ADryRunNamesTheBoardsFiles) {
  ScopedTempDir dir;
  writeBoard();
  writeFile("NOVLST.CNF", "0\r\n");
  const ProcessResult run = runInTokyo({"--dry-run", "--date", "2026-03-05"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Reading Main Board\n"
                         "  icboard.toml:    board/icboard.toml\n"
                         "  Conference list: board/main/conferences.toml\n"
                         "  File base:       board/uploads/.icy/dir.db\n"
                         "  Uploads of 03-05-26: 3 files, 1 nuked, 5368709144 bytes\n"
                         "  A run writes:    YESTERDA.0, RECORD.0, NOVLST.0\n"),
            std::string::npos)
      << run.out;
}

TEST(ModernBoardRunTest, TheBoardsOwnFilesFailAsTheDosHostsDo) {
  const struct {
    const char* what;
    const char* icboard;  // nullptr: missing
    std::vector<std::string> arguments;
    int status;
    std::string console;  // between "Reading novlst.cnf ... DONE." and the end
    std::string err;
  } rows[] = {
      {"missing",
       nullptr,
       {},
       1,
       "Error (Cant find board/icboard.toml)\n",
       "novlst: conference 0: no bulletin: board configuration \"board/icboard.toml\" is "
       "missing\n"},
      {"syntax error",
       "[board\nname = 1\n",
       {},
       1,
       "",
       "novlst: conference 0: no bulletin: board configuration \"board/icboard.toml\" has a "
       "syntax error at line 1, column 7 (Error while parsing table header: expected ']', saw "
       "'\\n')\n"},
      {"--drive",
       "",
       {"--drive", "C=."},
       0,
       "Reading Main Board\nCreating bulletin for Main Board\n",
       "novlst: warning: --drive does not apply to a board on the modern host "
       "(board/icboard.toml); it is ignored\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ScopedTempDir dir;
    writeBoard();
    writeFile("NOVLST.CNF", "0\r\n");
    if (row.icboard) {
      writeFile("board/icboard.toml", row.icboard);
    } else {
      std::filesystem::remove("board/icboard.toml");
    }
    std::vector<std::string> arguments = row.arguments;
    arguments.insert(arguments.end(), {"--date", "2026-03-05"});
    const ProcessResult run = runInTokyo(arguments);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, kBanner +
                           "Reading novlst.cfg                       DONE.\n"
                           "Reading novlst.cnf                       DONE.\n" +
                           row.console);
    EXPECT_EQ(run.err, row.err);
  }
}

// This process is the board, writing with the file base locked for itself alone; the run
// waits a few seconds for it, also when its wall clock stands still, and then skips it.
TEST(ModernBoardRunTest, AFileBaseHeldLockedIsWaitedForBrieflyThenSkipped) {
  ScopedTempDir dir;
  writeBoard();
  writeFile("NOVLST.CNF", "0\r\n");
  sqlite3* board = nullptr;
  ASSERT_EQ(sqlite3_open("board/uploads/.icy/dir.db", &board), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(board,
                         "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"
                         "UPDATE files SET dl_counter = dl_counter + 1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::string skipped =
      "novlst: conference 0: no bulletin: file base \"board/uploads/.icy/dir.db\" stays "
      "locked by another program (database is locked)\n";
  for (const bool frozenClock : {false, true}) {
    SCOPED_TRACE(frozenClock ? "wall clock stopped" : "wall clock running");
    std::map<std::string, std::string> environment{{"TZ", "Asia/Tokyo"}, {"NO_COLOR", "1"}};
    if (frozenClock) {
      const std::string library = preloadablePath(NOVLST_FROZEN_CLOCK_LIBRARY);
      if (library.empty()) continue;  // no path LD_PRELOAD can carry (a TMPDIR with a space)
      environment["LD_PRELOAD"] = library;
      // A sanitizer runtime of the binary would refuse to come second after it, and need not.
      const char* asan = std::getenv("ASAN_OPTIONS");
      environment["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
    }
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult run =
        runInDirectory(dir.path(), {NOVLST_BINARY, "--date", "2026-03-05"}, environment);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, skipped);
    EXPECT_GE(waited, std::chrono::milliseconds(2500));
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_FALSE(fileExists("NOVLST.0"));
  }
  sqlite3_exec(board, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(board);
}

}  // namespace
