// The scan of a file base of the modern host, a SQLite database, read-only. The board may
// write it while the scan reads: a board that has it open keeps a write-ahead log ("-wal")
// beside it, which the scan must read too, through the shared-memory index ("-shm") every
// reader of such a database writes into. A file base with no log beside it is read as a file
// nobody changes, so that the scan makes neither file; should a log appear while it reads, it
// reads again the way a live file base is read. A lock held by the board is waited for a few
// seconds, measured on the monotonic clock, which a test harness's frozen clock leaves
// running.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "files/console.hpp"
#include "host/modern_board.hpp"
#include "platform/cp437.hpp"
#include "platform/platform.hpp"

namespace {

constexpr int kFileBaseVersion = 1;
constexpr std::int64_t kDeletedAttribute = 0x80;
constexpr std::chrono::milliseconds kBusyWait{3000};
constexpr int kBusyPauseMilliseconds = 20;

// The file URI of `path`, its characters that mean something in a URI escaped.
std::string fileUri(const std::string& path, bool unchanging) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 0x0F];
    } else {
      uri += c;
    }
  }
  uri += "?mode=ro";
  if (unchanging) uri += "&immutable=1";
  return uri;
}

// A connection that is closed again whatever happens.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { sqlite3_close_v2(db_); }
  sqlite3*& handle() { return db_; }
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(statement_); }
  sqlite3_stmt*& handle() { return statement_; }
  sqlite3_stmt* get() const { return statement_; }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Gives a busy file base up to the busy wait from the first time it was found busy.
struct BusyWait {
  bool started = false;
  std::chrono::steady_clock::time_point deadline;
};

int waitWhileBusy(void* context, int /*attempts*/) {
  BusyWait& wait = *static_cast<BusyWait*>(context);
  const auto now = std::chrono::steady_clock::now();
  if (!wait.started) {
    wait.started = true;
    wait.deadline = now + kBusyWait;
    // What the run has said so far stands while it waits.
    console::flush();
  }
  if (now >= wait.deadline) return 0;
  sqlite3_sleep(kBusyPauseMilliseconds);
  return 1;
}

// The reason SQLite gives, in its own words, with what the scan was doing.
std::string sqliteProblem(sqlite3* db, int code) {
  const char* words = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
    return "stays locked by another program (" + std::string(words) + ")";
  }
  return "cannot be read as a file base (" + std::string(words) + ")";
}

// One integer a query gives, as `value`; the SQLite code otherwise.
int queryInteger(sqlite3* db, const char* sql, std::int64_t& value) {
  Statement statement;
  int code = sqlite3_prepare_v2(db, sql, -1, &statement.handle(), nullptr);
  if (code != SQLITE_OK) return code;
  code = sqlite3_step(statement.get());
  if (code == SQLITE_ROW) {
    value = sqlite3_column_int64(statement.get(), 0);
    return SQLITE_OK;
  }
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Reads the file base once; false with `scan.problem` set when it cannot be read.
bool readFileBase(const std::string& path, bool unchanging, std::string_view isoDay,
                  const NameColours& colours, FileBaseScan& scan) {
  scan.day = PassState{};
  scan.bytesToday = 0;
  Connection connection;
  int code = sqlite3_open_v2(fileUri(path, unchanging).c_str(), &connection.handle(),
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  sqlite3* db = connection.get();
  if (code != SQLITE_OK) {
    scan.problem = sqliteProblem(db, code);
    return false;
  }
  BusyWait wait;
  sqlite3_busy_handler(db, waitWhileBusy, &wait);

  // What the file is, before anything is read of it as a file base; all in one read
  // transaction, so that the board cannot change it between the questions.
  code = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  std::int64_t pages = 0;
  if (code == SQLITE_OK) code = queryInteger(db, "PRAGMA page_count", pages);
  if (code != SQLITE_OK) {
    scan.problem = sqliteProblem(db, code);
    return false;
  }
  if (pages == 0) {
    scan.problem = "is empty (0 bytes), no file base";
    return false;
  }
  std::int64_t tables = 0;
  code = queryInteger(
      db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'files'", tables);
  std::int64_t version = 0;
  if (code == SQLITE_OK) code = queryInteger(db, "PRAGMA user_version", version);
  if (code != SQLITE_OK) {
    scan.problem = sqliteProblem(db, code);
    return false;
  }
  if (tables == 0) {
    scan.problem = "is no file base (it holds no table \"files\")";
    return false;
  }
  if (version != kFileBaseVersion) {
    scan.problem = "is a file base of user_version " + std::to_string(version) +
                   ", not of the version " + std::to_string(kFileBaseVersion) + " novlst reads";
    return false;
  }

  Statement rows;
  code =
      sqlite3_prepare_v2(db, modern_board::dayQuery(isoDay).c_str(), -1, &rows.handle(), nullptr);
  if (code != SQLITE_OK) {
    scan.problem = sqliteProblem(db, code);
    return false;
  }
  PassState& day = scan.day;
  std::uint64_t bytes = 0;  // wraps as a 64-bit sum does, never overflowing
  while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
    const std::string_view name(text ? text : "",
                                static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0)));
    const bool nuked = (sqlite3_column_int64(rows.get(), 2) & kDeletedAttribute) != 0;
    day.filesToday = static_cast<std::int16_t>(static_cast<std::uint16_t>(day.filesToday) + 1u);
    if (nuked) {
      day.nukedToday = static_cast<std::int16_t>(static_cast<std::uint16_t>(day.nukedToday) + 1u);
    } else {
      bytes += static_cast<std::uint64_t>(sqlite3_column_int64(rows.get(), 1));
    }
    packWholeName(cp437FromUtf8(name), nuked, colours, day.packed);
  }
  if (code != SQLITE_DONE) {
    scan.problem = sqliteProblem(db, code);
    return false;
  }
  scan.bytesToday = static_cast<std::int64_t>(bytes);
  return true;
}

}  // namespace

FileBaseScan scanFileBase(const std::string& path, std::string_view isoDay,
                          const NameColours& colours) {
  FileBaseScan scan;
  {
    LineFile probe;
    probe.bind(path);
    scan.presence = probe.check();
  }
  if (!scan.presence.present()) return scan;
  const std::string log = path + "-wal";
  const bool live = platform::entryExists(log) || platform::entryExists(path + "-journal");
  scan.scanned = readFileBase(path, !live, isoDay, colours, scan);
  // A board that opened the file base while it was read unchanged may have changed it since.
  if (scan.scanned && !live && platform::entryExists(log)) {
    scan.scanned = readFileBase(path, false, isoDay, colours, scan);
  }
  if (scan.scanned) scan.problem.clear();
  return scan;
}
