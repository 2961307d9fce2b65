#include "host/host_files.hpp"

#include "core/line_file.hpp"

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
  // Line numbers are counted from 1, exactly as far as the file goes.
  while (!file.atEnd()) {
    const ShortText line = file.readLine();
    const std::int64_t offset = lineCount_ % kBlockLines;
    ++lineCount_;
    if (offset == kNameLine - 1) {
      blocks_.push_back(Block{line.str(), std::string()});
    } else if (offset == kListingLine - 1) {
      blocks_.back().listingPath = line.str();
    }
  }
  file.close();
}

HostFiles::Conference HostFiles::lookUp(std::int32_t conference, const ShortText& mainPath) {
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
  result.conferenceFile = conferenceFilePath_;
  result.lineCount = lineCount_;
  // Lines past the end of the file read as empty text, and a conference whose name line
  // lies past the end counts as existing.
  const std::size_t block = static_cast<std::size_t>(conference);
  if (block < blocks_.size()) {
    const Block& found = blocks_[block];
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
