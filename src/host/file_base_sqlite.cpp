// The scan of a file base of the modern host, a SQLite database, read-only. The board may
// write it while the scan reads: a board that has it open keeps a write-ahead log ("-wal")
// beside it, which the scan must read too, through the shared-memory index ("-shm") every
// reader of such a database writes into. A file base with no log beside it is read as a file
// nobody changes, so that the scan makes neither file; should a log appear while it reads, it
// reads again the way a live file base is read. A lock held by the board is waited for a few
// seconds, measured on the monotonic clock, which a test harness's frozen clock leaves
// running. SQLite is the system's shared library, loaded at the first scan: the program
// itself does not link it, so that a run for a board on the DOS host starts without it.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "files/console.hpp"
#include "host/modern_board.hpp"
#include "platform/cp437.hpp"
#include "platform/platform.hpp"

struct FileBaseReader::Calls {
  decltype(&sqlite3_open_v2) open;
  decltype(&sqlite3_close_v2) close;
  decltype(&sqlite3_busy_handler) busyHandler;
  decltype(&sqlite3_sleep) sleep;
  decltype(&sqlite3_exec) exec;
  decltype(&sqlite3_prepare_v2) prepare;
  decltype(&sqlite3_step) step;
  decltype(&sqlite3_finalize) finalize;
  decltype(&sqlite3_column_int64) columnInt64;
  decltype(&sqlite3_column_text) columnText;
  decltype(&sqlite3_column_bytes) columnBytes;
  decltype(&sqlite3_errmsg) errmsg;
  decltype(&sqlite3_errstr) errstr;
};

namespace {

using Calls = FileBaseReader::Calls;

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
  explicit Connection(const Calls& sqlite) : sqlite_(sqlite) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { sqlite_.close(db_); }
  sqlite3*& handle() { return db_; }
  sqlite3* get() const { return db_; }

 private:
  const Calls& sqlite_;
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  explicit Statement(const Calls& sqlite) : sqlite_(sqlite) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite_.finalize(statement_); }
  sqlite3_stmt*& handle() { return statement_; }
  sqlite3_stmt* get() const { return statement_; }

 private:
  const Calls& sqlite_;
  sqlite3_stmt* statement_ = nullptr;
};

// Gives a busy file base up to the busy wait from the first time it was found busy.
struct BusyWait {
  explicit BusyWait(const Calls& library) : sqlite(library) {}
  const Calls& sqlite;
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
  wait.sqlite.sleep(kBusyPauseMilliseconds);
  return 1;
}

// The reason SQLite gives, in its own words, with what the scan was doing.
std::string sqliteProblem(const Calls& sqlite, sqlite3* db, int code) {
  const char* words = db ? sqlite.errmsg(db) : sqlite.errstr(code);
  if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
    return "stays locked by another program (" + std::string(words) + ")";
  }
  return "cannot be read as a file base (" + std::string(words) + ")";
}

// One integer a query gives, as `value`; the SQLite code otherwise.
int queryInteger(const Calls& sqlite, sqlite3* db, const char* sql, std::int64_t& value) {
  Statement statement(sqlite);
  int code = sqlite.prepare(db, sql, -1, &statement.handle(), nullptr);
  if (code != SQLITE_OK) return code;
  code = sqlite.step(statement.get());
  if (code == SQLITE_ROW) {
    value = sqlite.columnInt64(statement.get(), 0);
    return SQLITE_OK;
  }
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Reads the file base once; false with `scan.problem` set when it cannot be read.
bool readFileBase(const Calls& sqlite, const std::string& path, bool unchanging,
                  std::string_view isoDay, const NameColours& colours, FileBaseScan& scan) {
  scan.day = PassState{};
  scan.bytesToday = 0;
  Connection connection(sqlite);
  int code = sqlite.open(fileUri(path, unchanging).c_str(), &connection.handle(),
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  sqlite3* db = connection.get();
  if (code != SQLITE_OK) {
    scan.problem = sqliteProblem(sqlite, db, code);
    return false;
  }
  BusyWait wait(sqlite);
  sqlite.busyHandler(db, waitWhileBusy, &wait);

  // What the file is, before anything is read of it as a file base; all in one read
  // transaction, so that the board cannot change it between the questions.
  code = sqlite.exec(db, "BEGIN", nullptr, nullptr, nullptr);
  std::int64_t pages = 0;
  if (code == SQLITE_OK) code = queryInteger(sqlite, db, "PRAGMA page_count", pages);
  if (code != SQLITE_OK) {
    scan.problem = sqliteProblem(sqlite, db, code);
    return false;
  }
  if (pages == 0) {
    scan.problem = "is empty (0 bytes), no file base";
    return false;
  }
  std::int64_t tables = 0;
  code = queryInteger(sqlite, db,
                      "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'files'",
                      tables);
  std::int64_t version = 0;
  if (code == SQLITE_OK) code = queryInteger(sqlite, db, "PRAGMA user_version", version);
  if (code != SQLITE_OK) {
    scan.problem = sqliteProblem(sqlite, db, code);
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

  Statement rows(sqlite);
  code = sqlite.prepare(db, modern_board::dayQuery(isoDay).c_str(), -1, &rows.handle(), nullptr);
  if (code != SQLITE_OK) {
    scan.problem = sqliteProblem(sqlite, db, code);
    return false;
  }
  PassState& day = scan.day;
  std::uint64_t bytes = 0;  // wraps as a 64-bit sum does, never overflowing
  while ((code = sqlite.step(rows.get())) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite.columnText(rows.get(), 0));
    const std::string_view name(text ? text : "",
                                static_cast<std::size_t>(sqlite.columnBytes(rows.get(), 0)));
    const bool nuked = (sqlite.columnInt64(rows.get(), 2) & kDeletedAttribute) != 0;
    day.filesToday = static_cast<std::int16_t>(static_cast<std::uint16_t>(day.filesToday) + 1u);
    if (nuked) {
      day.nukedToday = static_cast<std::int16_t>(static_cast<std::uint16_t>(day.nukedToday) + 1u);
    } else {
      bytes += static_cast<std::uint64_t>(sqlite.columnInt64(rows.get(), 1));
    }
    packWholeName(cp437FromUtf8(name), nuked, colours, day.packed);
  }
  if (code != SQLITE_DONE) {
    scan.problem = sqliteProblem(sqlite, db, code);
    return false;
  }
  scan.bytesToday = static_cast<std::int64_t>(bytes);
  return true;
}

// Takes the function `name` of `library` as `function`; false when the library has none.
template <typename Function>
bool take(platform::LibraryHandle library, const char* name, Function& function) {
  void* address = platform::librarySymbol(library, name);
  function = reinterpret_cast<Function>(address);
  return address != nullptr;
}

}  // namespace

FileBaseReader::FileBaseReader(const char* library) : library_(library) {}

FileBaseReader::~FileBaseReader() { platform::unloadLibrary(handle_); }

const FileBaseReader::Calls* FileBaseReader::calls() {
  if (tried_) return calls_.get();
  tried_ = true;
  std::string reason;
  handle_ = platform::loadSystemLibrary(library_, reason);
  if (handle_ == platform::kNoLibrary) {
    problem_ = "cannot be read: novlst reads file bases with SQLite, which this system lacks (" +
               reason + "); install the package libsqlite3-0";
    return nullptr;
  }
  auto calls = std::make_unique<Calls>();
  const char* missing = nullptr;
  const auto need = [&](const char* name, auto& function) {
    if (!missing && !take(handle_, name, function)) missing = name;
  };
  need("sqlite3_open_v2", calls->open);
  need("sqlite3_close_v2", calls->close);
  need("sqlite3_busy_handler", calls->busyHandler);
  need("sqlite3_sleep", calls->sleep);
  need("sqlite3_exec", calls->exec);
  need("sqlite3_prepare_v2", calls->prepare);
  need("sqlite3_step", calls->step);
  need("sqlite3_finalize", calls->finalize);
  need("sqlite3_column_int64", calls->columnInt64);
  need("sqlite3_column_text", calls->columnText);
  need("sqlite3_column_bytes", calls->columnBytes);
  need("sqlite3_errmsg", calls->errmsg);
  need("sqlite3_errstr", calls->errstr);
  if (missing) {
    problem_ = std::string("cannot be read: the system's SQLite (") + library_ + ") has no " +
               missing + "; it is too old for novlst";
    return nullptr;
  }
  calls_ = std::move(calls);
  return calls_.get();
}

FileBaseScan FileBaseReader::scan(const std::string& path, std::string_view isoDay,
                                  const NameColours& colours) {
  FileBaseScan scan;
  {
    LineFile probe;
    probe.bind(path);
    scan.presence = probe.check();
  }
  if (!scan.presence.present()) return scan;
  const Calls* sqlite = calls();
  if (!sqlite) {
    scan.problem = problem_;
    return scan;
  }
  const std::string log = path + "-wal";
  const bool live = platform::entryExists(log) || platform::entryExists(path + "-journal");
  scan.scanned = readFileBase(*sqlite, path, !live, isoDay, colours, scan);
  // A board that opened the file base while it was read unchanged may have changed it since.
  if (scan.scanned && !live && platform::entryExists(log)) {
    scan.scanned = readFileBase(*sqlite, path, false, isoDay, colours, scan);
  }
  if (scan.scanned) scan.problem.clear();
  return scan;
}
