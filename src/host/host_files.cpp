#include "host/host_files.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "files/line_file.hpp"

namespace {

constexpr int kConferenceFileLine = 31;  // of PCBOARD.DAT
constexpr std::int64_t kBlockLines = 33;
constexpr std::int64_t kNameLine = 1;      // of a block
constexpr std::int64_t kListingLine = 15;  // of a block

}  // namespace

std::int64_t HostFiles::fileLine(std::int32_t conference, int blockLine) {
  return kBlockLines * conference + blockLine;
}

void HostFiles::readMainFile(const ShortText& mainPath) {
  mainRead_ = true;
  mainPath_ = drives_.resolve(mainPath.view());
  LineFile file;
  file.bind(mainPath_.opened);
  mainPresence_ = file.check();
  if (!mainPresence_.present()) return;
  file.openRead();
  for (int line = 1; line < kConferenceFileLine; ++line) {
    if (!file.atEnd()) ++mainLineCount_;
    (void)file.readLine();
  }
  if (!file.atEnd()) ++mainLineCount_;
  conferenceFilePath_ = drives_.resolve(file.readLine().view());
  file.close();
}

void HostFiles::readConferenceFile() {
  conferenceFileRead_ = true;
  LineFile file;
  file.bind(conferenceFilePath_.opened);
  conferenceFilePresence_ = file.check();
  if (!conferenceFilePresence_.present()) return;
  file.openRead();
  // Line numbers are counted from 1, exactly as far as the file goes. The blocks come in the
  // order of their numbers, so that they stand sorted as they are added.
  file.forEachLine([&](std::string_view line) {
    const std::int64_t offset = lineCount_ % kBlockLines;
    const std::int64_t block = lineCount_ / kBlockLines;
    ++lineCount_;
    if (offset != kNameLine - 1 && offset != kListingLine - 1) return;
    if (block > kHighestConference) return;
    const auto conference = static_cast<std::int32_t>(block);
    if (!wanted(conference)) return;
    if (offset == kNameLine - 1) {
      blocks_.push_back(Block{conference, line, {}});
    } else {
      blocks_.back().listingPath = line;
    }
  });
  file.close();
}

bool HostFiles::wanted(std::int32_t conference) const {
  return wanted_.empty() || wanted_[static_cast<std::size_t>(conference)];
}

void HostFiles::want(std::int32_t conference) {
  if (conference < 0 || conference > kHighestConference) return;
  if (wanted_.empty()) wanted_.resize(kHighestConference + 1);
  wanted_[static_cast<std::size_t>(conference)] = true;
}

const HostFiles::Conference& HostFiles::lookUp(std::int32_t conference, const ShortText& mainPath) {
  const bool inRange = conference >= 0 && conference <= kHighestConference;
  if (!wanted_.empty() && !(inRange && wanted(conference))) {
    throw std::logic_error("conference " + std::to_string(conference) + " was not wanted");
  }
  // The answer of the last lookUp, emptied: its strings keep their room.
  Conference& result = answer_;
  auto empty = [](ResolvedPath& path) {
    path.written.clear();
    path.opened.clear();
    path.driveNotMapped = false;
  };
  result.outcome = Outcome::kNoMainFile;
  empty(result.file);
  result.presence = Presence();
  result.lineCount = 0;
  result.name = "";
  empty(result.mainFile);
  empty(result.listing);
  empty(result.conferenceFile);
  result.listingLineMissing = false;
  if (!mainRead_) readMainFile(mainPath);
  if (!mainPresence_.present()) {
    result.outcome = Outcome::kNoMainFile;
    result.file = mainPath_;
    result.presence = mainPresence_;
    return result;
  }
  if (mainLineCount_ < kConferenceFileLine) {
    // The empty path of the missing line 31 names no file.
    result.outcome = Outcome::kMainFileTooShort;
    result.file = mainPath_;
    result.lineCount = mainLineCount_;
    return result;
  }
  if (!conferenceFileRead_) readConferenceFile();
  if (!conferenceFilePresence_.present()) {
    result.outcome = Outcome::kNoConferenceFile;
    result.file = conferenceFilePath_;
    result.presence = conferenceFilePresence_;
    return result;
  }
  result.mainFile = mainPath_;
  result.conferenceFile = conferenceFilePath_;
  result.lineCount = lineCount_;
  // Lines past the end of the file read as empty text, and a conference whose name line
  // lies past the end counts as existing.
  const auto block =
      std::lower_bound(blocks_.begin(), blocks_.end(), conference,
                       [](const Block& b, std::int32_t number) { return b.conference < number; });
  if (block != blocks_.end() && block->conference == conference) {
    const Block& found = *block;
    if (!found.name.empty() && found.name[0] == '0') {
      result.outcome = Outcome::kNotExisting;
      result.file = conferenceFilePath_;
      return result;
    }
    result.name = found.name;
    drives_.resolveInto(found.listingPath, result.listing);
  } else {
    drives_.resolveInto("", result.listing);
  }
  result.listingLineMissing = lineCount_ < fileLine(conference, kListingLine);
  result.outcome = Outcome::kFound;
  return result;
}
