#include "host/host_files.hpp"

#include "core/line_file.hpp"

namespace {

constexpr int kConferenceFileLine = 31;  // of PCBOARD.DAT
constexpr std::int64_t kBlockLines = 33;
constexpr std::int64_t kNameLine = 1;      // of a block
constexpr std::int64_t kListingLine = 15;  // of a block

}  // namespace

void HostFiles::readMainFile(const ShortText& mainPath) {
  mainRead_ = true;
  LineFile file;
  file.bind(mainPath);
  mainPresent_ = file.probe();
  if (!mainPresent_) return;
  file.openRead();
  for (int line = 1; line < kConferenceFileLine; ++line) (void)file.readLine();
  conferenceFilePath_ = file.readLine();
  file.close();
}

void HostFiles::readConferenceFile() {
  conferenceFileRead_ = true;
  LineFile file;
  file.bind(conferenceFilePath_);
  conferenceFilePresent_ = file.probe();
  if (!conferenceFilePresent_) return;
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
  if (!mainPresent_) {
    result.outcome = Outcome::kNoMainFile;
    return result;
  }
  if (!conferenceFileRead_) readConferenceFile();
  if (!conferenceFilePresent_) {
    result.outcome = Outcome::kNoConferenceFile;
    return result;
  }
  // Lines past the end of the file read as empty text, and a conference whose name line
  // lies past the end counts as existing.
  const std::size_t block = static_cast<std::size_t>(conference);
  if (block < blocks_.size()) {
    const Block& found = blocks_[block];
    if (!found.name.empty() && found.name[0] == '0') {
      result.outcome = Outcome::kNotExisting;
      return result;
    }
    result.name = found.name;
    result.listingPath = found.listingPath;
  }
  result.outcome = Outcome::kFound;
  return result;
}
