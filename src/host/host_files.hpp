// HostFiles: what the passes of one run need from the host's PCBOARD.DAT and conference file.
// Both files are the same for every pass of a run, so each is read at most once and only
// what a pass uses is kept: the conference file's path (line 31 of PCBOARD.DAT) and, per
// block of 33 lines, the name line (block line 1) and the listing path (block line 15) of the
// conferences the run wants, so that memory follows the list of conferences, not the file.
// Every answer is the one a pass would get by reading the files itself, with the reason
// when the conference cannot be looked up. Paths from the files go through the DriveMap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/line_file.hpp"
#include "host/drive_map.hpp"
#include "host/listing_scan.hpp"
#include "host/modern_board.hpp"
#include "text/host_format.hpp"
#include "text/short_text.hpp"

class HostFiles {
 public:
  enum class Outcome {
    kNoMainFile,           // PCBOARD.DAT cannot be used: `presence` says why
    kMainFileTooShort,     // PCBOARD.DAT ends before line 31: `lineCount` lines
    kMainFileUtf16,        // PCBOARD.DAT is saved as UTF-16: no line of it reads as text
    kNoConferenceFile,     // the conference file cannot be used: `presence` says why
    kConferenceFileUtf16,  // the conference file is saved as UTF-16
    kNotExisting,          // the conference's name line begins with "0"
    kFound,
  };
  struct Conference {
    Outcome outcome = Outcome::kNoMainFile;
    ResolvedPath file;            // the file a failed lookup is about
    Presence presence;            // kNoMainFile, kNoConferenceFile
    std::int64_t lineCount = 0;   // kMainFileTooShort; for kFound the conference file's lines
    ShortText name;               // kFound
    ResolvedPath listing;         // kFound: the block's line 15, empty when the file ends before it
    ResolvedPath mainFile;        // kFound, kNotExisting: PCBOARD.DAT
    ResolvedPath conferenceFile;  // kFound, kNotExisting
    bool listingLineMissing = false;  // kFound: the conference file ends before line 15
  };

  // The listings are read with blocks from `blocks` when given.
  explicit HostFiles(DriveMap drives = {}, BlockPool* blocks = nullptr)
      : drives_(std::move(drives)), listing_(blocks) {}

  // Before the first lookUp: keeps only the blocks of the conferences passed here (numbers
  // outside 0 to 32767 are never looked up and are ignored). Without a call, every block of
  // the conferences 0 to 32767 is kept.
  void want(std::int32_t conference);

  // Looks up `conference` (0 to 32767). `mainPath` is the PCBOARD.DAT setting, the same for
  // every call of a run. Throws FileError when a file that passed its probe cannot be read.
  // A conference not wanted while others are is a mistake of the caller: std::logic_error.
  // The answer stays valid until the next lookUp, which reuses its room.
  const Conference& lookUp(std::int32_t conference, const ShortText& mainPath);

  // Scans the listing at `path` as scanListing() does, through one file kept for every pass,
  // so that a pass allocates nothing for it.
  ListingScan scanListing(std::string_view path, std::string_view runDate,
                          std::uint8_t headerHeight, const NameColours& colours) {
    return ::scanListing(listing_, path, runDate, headerHeight, colours);
  }

  // The board when the host setting names a modern host's icboard.toml (namesModernBoard()),
  // read once for the run's passes as the DOS host's files are.
  ModernBoard& modernBoard() { return modern_; }

  // Line of the conference file that holds block line `blockLine` (1 to 33) of `conference`.
  static std::int64_t fileLine(std::int32_t conference, int blockLine);

 private:
  // The lines a pass uses of one block, in `texts_` at `at`: the name line, then the listing
  // path; the host's lines are cut at 255 characters as read. A few bytes a conference, so
  // that a board of thousands of conferences costs little memory.
  struct Block {
    std::int32_t conference = 0;
    std::uint32_t at = 0;
    std::uint8_t nameSize = 0;
    std::uint8_t listingSize = 0;
  };
  static constexpr std::int32_t kHighestConference = host_format::kHighestConference;
  bool wanted(std::int32_t conference) const;
  void readMainFile(const ShortText& mainPath);
  void readConferenceFile();

  DriveMap drives_;
  bool mainRead_ = false;
  ResolvedPath mainPath_;
  Presence mainPresence_;
  bool mainUtf16_ = false;
  std::int64_t mainLineCount_ = 0;
  ResolvedPath conferenceFilePath_;
  bool conferenceFileRead_ = false;
  Presence conferenceFilePresence_;
  bool conferenceFileUtf16_ = false;
  std::int64_t lineCount_ = 0;
  std::vector<bool> wanted_;   // by conference number; empty: all
  std::vector<Block> blocks_;  // the blocks whose name line the file holds, by conference
  std::string texts_;          // the kept lines of the blocks, one after the other
  Conference answer_;
  LineFile listing_;
  ModernBoard modern_;
};
