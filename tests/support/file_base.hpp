// Test helpers: boards on the modern host built from SQL and TOML text, and the time zone a
// test takes its local days in.
#pragma once

#include <string>

// Runs `sql` on the SQLite database at `path`, making it when missing; a failure fails the
// calling test.
void runSql(const std::string& path, const std::string& sql);

// The SQL text that makes a file base as the modern host keeps one: WAL mode, user_version 1,
// table "files" (and "metadata").
extern const char* const kFileBaseSchema;

// SQL for one row of "files": `name`, uploaded at the local time `when` ("2026-03-05 23:59:59"
// in the process's time zone), of `size` bytes with `attribute`.
std::string fileRow(const std::string& name, const std::string& when, const std::string& size,
                    int attribute = 0);

// Sets TZ (and the C library's idea of it) for the life of the object, and puts it back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool had_ = false;
  std::string previous_;
};

// Writes, in the current directory, a board on the modern host: board/icboard.toml, its
// conference list board/main/conferences.toml holding `conferences` (the [[conference]]
// tables as TOML text), and NOVLST.CFG and NOVLST.CNF (the latter holding `list`) for it.
void writeModernBoard(const std::string& conferences, const std::string& list = "0\r\n");
