#include "host/host_files.hpp"

#include <stdexcept>
#include <string>

#include "core/line_file.hpp"

namespace {

constexpr int kConferenceFileLine = 31;  // of PCBOARD.DAT
constexpr std::int64_t kBlockLines = 33;
constexpr std::int64_t kNameLine = 1;      // of a block
constexpr std::int64_t kListingLine = 15;  // of a block
constexpr std::int32_t kHighestConference = 32767;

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
  // Line numbers are counted from 1, exactly as far as the file goes.
  file.forEachLine([&](std::string_view line) {
    const std::int64_t offset = lineCount_ % kBlockLines;
    const std::int64_t block = lineCount_ / kBlockLines;
    ++lineCount_;
    if (offset != kNameLine - 1 && offset != kListingLine - 1) return;
    if (block > kHighestConference) return;
    const auto conference = static_cast<std::int32_t>(block);
    if (!wanted_.empty() && wanted_.count(conference) == 0) return;
    if (offset == kNameLine - 1) {
      blocks_[conference].name = line;
    } else {
      blocks_[conference].listingPath = line;
    }
  });
  file.close();
}

void HostFiles::want(std::int32_t conference) {
  if (conference >= 0 && conference <= kHighestConference) wanted_.insert(conference);
}

HostFiles::Conference HostFiles::lookUp(std::int32_t conference, const ShortText& mainPath) {
  if (!wanted_.empty() && wanted_.count(conference) == 0) {
    throw std::logic_error("conference " + std::to_string(conference) + " was not wanted");
  }
  Conference result;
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
  const auto block = blocks_.find(conference);
  if (block != blocks_.end()) {
    const Block& found = block->second;
    if (!found.name.empty() && found.name[0] == '0') {
      result.outcome = Outcome::kNotExisting;
      result.file = conferenceFilePath_;
      return result;
    }
    result.name = found.name;
    result.listing = drives_.resolve(found.listingPath);
  } else {
    result.listing = drives_.resolve("");
  }
  result.listingLineMissing = lineCount_ < fileLine(conference, kListingLine);
  result.outcome = Outcome::kFound;
  return result;
}
