// HostFiles: what the passes of one run need from the host's PCBOARD.DAT and conference file.
// Both files are the same for every pass of a run, so each is read at most once and only
// what a pass uses is kept: the conference file's path (line 31 of PCBOARD.DAT) and, per
// block of 33 lines, the name line (block line 1) and the listing path (block line 15).
// Every answer is the one a pass would get by reading the files itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/short_text.hpp"

class HostFiles {
 public:
  enum class Outcome { kNoMainFile, kNoConferenceFile, kNotExisting, kFound };
  struct Conference {
    Outcome outcome = Outcome::kNoMainFile;
    ShortText name;         // set when found
    ShortText listingPath;  // set when found
  };

  // Looks up `conference` (0 to 32767). `mainPath` is the PCBOARD.DAT setting, the same for
  // every call of a run. Throws FileError when a file that passed its probe cannot be read.
  Conference lookUp(std::int32_t conference, const ShortText& mainPath);

 private:
  struct Block {
    std::string name;
    std::string listingPath;
  };
  void readMainFile(const ShortText& mainPath);
  void readConferenceFile();

  bool mainRead_ = false;
  bool mainPresent_ = false;
  ShortText conferenceFilePath_;
  bool conferenceFileRead_ = false;
  bool conferenceFilePresent_ = false;
  std::int64_t lineCount_ = 0;
  std::vector<Block> blocks_;
};
