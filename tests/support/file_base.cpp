/*
 * Puts a modern host's board on disk for a test, as a SQLite file base and as TOML and settings
 * files below the current directory. The schema and fileRow only make SQL text, which runSql then
 * executes. Local times are converted when that SQL runs, so a ScopedTimeZone has to be alive at
 * that moment.
 */
#include "support/file_base.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

void runSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // A fatal failure returns from this function only; the calling test goes on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK) << path;
  char* message = nullptr;
  const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(code, SQLITE_OK) << (message ? message : "") << " in: " << sql;
  sqlite3_free(message);
  sqlite3_close(db);
}

const char* const kFileBaseSchema =
    "PRAGMA journal_mode = WAL; PRAGMA user_version = 1;"
    "CREATE TABLE files (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, date INTEGER NOT "
    "NULL, size INTEGER NOT NULL, dl_counter INTEGER NOT NULL DEFAULT 0, attribute INTEGER NOT "
    "NULL DEFAULT 0, scanned INTEGER NOT NULL DEFAULT 0, authored INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE metadata (id INTEGER PRIMARY KEY, file_id INTEGER NOT NULL REFERENCES "
    "files(id), type INTEGER NOT NULL, data BLOB);";

// SQLite's 'utc' modifier reads `when` as local time, and the product is in milliseconds: with TZ
// at UTC, "2026-03-05 23:59:59" is stored as 1772755199000.
std::string fileRow(const std::string& name, const std::string& when, const std::string& size,
                    int attribute) {
  return "INSERT INTO files (name, date, size, attribute) VALUES ('" + name +
         "', strftime('%s', '" + when + "', 'utc') * 1000, " + size + ", " +
         std::to_string(attribute) + ");";
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  if (const char* old = std::getenv("TZ")) {
    // Tells an unset TZ from an empty one, so the destructor knows whether to restore or remove
    // it.
    had_ = true;
    previous_ = old;
  }
  ::setenv("TZ", zone, 1);
  ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (had_) {
    ::setenv("TZ", previous_.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

void writeModernBoard(const std::string& conferences, const std::string& list) {
  std::filesystem::create_directories("board/main");
  writeFile("board/icboard.toml", "[board]\nname = \"Test board\"\n");
  writeFile("board/main/conferences.toml", conferences);
  writeFile("NOVLST.CFG", crlf({"board/icboard.toml", "@X08", "@X0F", "@X08", "@X07", "5"}));
  writeFile("NOVLST.CNF", list);
}
