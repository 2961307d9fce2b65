// A board on the modern host: its icboard.toml names a conference list in TOML, one
// [[conference]] table per conference, and each file area keeps its files in a SQLite file
// base. ModernBoard looks a conference up there, FileBaseReader counts the day's uploads of
// its public upload area. Both only read: no file of the board is created or changed, and a
// file base a board holds locked is waited for a few seconds at most.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/line_file.hpp"
#include "host/drive_map.hpp"
#include "host/listing_scan.hpp"
#include "host/pass_state.hpp"
#include "platform/platform.hpp"
#include "text/short_text.hpp"

// Whether the host setting names a modern-host board: a file whose name ends in ".toml", in
// any letter case.
bool namesModernBoard(std::string_view hostMainPath);

struct ModernConference {
  enum class Outcome {
    kUnsupported,       // this build reads no such board: `problem` says why
    kNoMainFile,        // icboard.toml cannot be used: `presence`, or `problem` when unreadable
    kNoConferenceList,  // the conference list cannot be used: `presence` or `problem`
    kNotExisting,       // the list holds only `conferenceCount` conferences
    kNoUploadArea,      // the conference names neither an upload location nor a metadata path
    kFound,
  };
  Outcome outcome = Outcome::kNoMainFile;
  ResolvedPath file;    // the file a failed lookup is about
  Presence presence;    // of `file`; present when `problem` says what else is wrong
  std::string problem;  // a TOML syntax error ("has a syntax error at line 3, column 7: ...")
  std::int64_t conferenceCount = 0;  // kNotExisting
  ShortText name;                    // kFound: in code page 437
  ResolvedPath mainFile;             // kFound, kNotExisting, kNoUploadArea: icboard.toml
  ResolvedPath conferenceList;       // kFound, kNotExisting, kNoUploadArea
  ResolvedPath fileBase;             // kFound: the public upload area's SQLite file base
};

// What scanning a file base found.
struct FileBaseScan {
  bool scanned = false;  // the file base was read: `day` and `bytesToday` hold its figures
  Presence presence;     // of the file base; present when `problem` says what is wrong
  std::string problem;   // why a present file base was not read: "is locked (database is locked)"
  PassState day;         // the day's counts and name lines; day.bytesToday is not used
  std::int64_t bytesToday = 0;  // the sizes of the day's entries that are not deleted
};

// The system's SQLite, which reads the file bases.
inline constexpr const char* kSqliteLibrary = "libsqlite3.so.0";

// Reads file bases with SQLite, which it loads from the system at its first scan: a run for a
// board on the DOS host never loads it, nor a board whose conferences name no file base.
class FileBaseReader {
 public:
  // `library` is the shared library to load: the system's SQLite, or another a test names.
  explicit FileBaseReader(const char* library = kSqliteLibrary);
  ~FileBaseReader();
  FileBaseReader(const FileBaseReader&) = delete;
  FileBaseReader& operator=(const FileBaseReader&) = delete;

  // Reads the file base at `path` in the order of its rows and takes those whose upload
  // time, as a local calendar day, is `isoDay` ("2026-03-05"). A row marked deleted
  // (attribute 0x80) counts as nuked. Names, in code page 437, pack as packWholeName() packs
  // them. Never throws for the file base: a file that cannot be read, or a system without
  // SQLite, is the result's presence or problem.
  FileBaseScan scan(const std::string& path, std::string_view isoDay, const NameColours& colours);

  // SQLite's functions, as the loaded library gives them.
  struct Calls;

 private:
  // The functions, loaded at the first call; nullptr, with `problem_` saying why, when the
  // library or one of its functions cannot be loaded.
  const Calls* calls();

  const char* library_;
  bool tried_ = false;
  platform::LibraryHandle handle_ = platform::kNoLibrary;
  std::unique_ptr<Calls> calls_;
  std::string problem_;
};

// The conferences of one board, read once per run: icboard.toml and its conference list are
// the same for every pass.
class ModernBoard {
 public:
  // Looks up `conference` (0 or more) of the board whose icboard.toml is `mainPath`, the
  // host setting, the same for every call of a run. Never throws for the board's files: what
  // cannot be read is the answer's outcome. The answer stays valid until the next lookUp.
  const ModernConference& lookUp(std::int32_t conference, const ShortText& mainPath);

  // The reader of the board's file bases.
  FileBaseReader& fileBases() { return fileBases_; }

 private:
  // What the board's files say of one conference.
  struct Entry {
    std::string name;      // UTF-8, as the list holds it
    std::string fileBase;  // the file base's path as the board's files lead to it, or ""
  };
  void read(const ShortText& mainPath);

  bool read_ = false;
  ModernConference failure_;  // kFound when the board's files could be read
  ResolvedPath mainFile_;
  ResolvedPath conferenceList_;
  std::vector<Entry> entries_;
  ModernConference answer_;
  FileBaseReader fileBases_;
};

// Helpers of the reader, the same in every build.
namespace modern_board {

// `path` from a file of the board whose root directory is `root` ("" or ending in a
// separator): an absolute path as it stands, a relative one below the root.
std::string underRoot(std::string_view root, std::string_view path);

// The file base of an area whose metadata path is `metadataPath` (already under the root):
// "<directory>/.icy/<name with its extension replaced by .db>".
std::string fileBaseOf(std::string_view metadataPath);

// The SQL text that selects the day's rows of a file base: the local day `isoDay` as a range
// of upload times, the rows in the order of `id`.
std::string dayQuery(std::string_view isoDay);

}  // namespace modern_board
