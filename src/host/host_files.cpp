/*
 * Answers conference lookups from two text files, the second found through a line of the first.
 * The first lookUp() to need a file reads it and keeps the outcome, failures included, so later
 * calls work from members alone. Calls to want() must come before that, because
 * readConferenceFile() goes through the file once, forwards, and stores only the blocks wanted by
 * then. The kept text lies end to end in one string, and a sorted vector of offsets into it is
 * searched by conference number.
 */
#include "host/host_files.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "files/line_file.hpp"

namespace {

using host_format::kBlockLines;
using host_format::kConferenceFileLine;
using host_format::kListingLine;
using host_format::kNameLine;

}  // namespace

std::int64_t HostFiles::fileLine(std::int32_t conference, int blockLine) {
  return kBlockLines * conference + blockLine;
}

void HostFiles::readMainFile(const ShortText& mainPath) {
  // Set before the file is looked at, so that a missing file is not probed again on the next
  // lookup.
  mainRead_ = true;
  mainPath_ = drives_.resolve(mainPath.view());
  LineFile file;
  file.bind(mainPath_.opened);
  mainPresence_ = file.check();
  if (!mainPresence_.present()) return;
  file.openRead();
  if (!file.beginText()) {
    mainUtf16_ = true;
    return;
  }
  for (int line = 1; line < kConferenceFileLine; ++line) {
    // Counts only lines that are there: a file of 10 lines ends with 10, one of 31 or more with
    // 31, which is enough to tell whether the path line exists.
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
  if (!file.beginText()) {
    conferenceFileUtf16_ = true;
    return;
  }
  // Only the name and listing lines of the wanted blocks are read; every other line is only
  // counted, exactly as far as the file goes. The blocks come in the order of their numbers,
  // so that they stand sorted as they are added.
  const auto keep = [&](std::string_view line) {
    // The size fits a byte because lines are cut at 255 characters as read.
    texts_.append(line);
    ++lineCount_;
    return static_cast<std::uint8_t>(line.size());
  };
  for (std::int32_t conference = 0; conference <= kHighestConference; ++conference) {
    if (!wanted(conference)) continue;
    const std::int64_t nameLine = fileLine(conference, kNameLine);
    lineCount_ += file.skipLines(nameLine - 1 - lineCount_);
    // Later conferences lie further on still, so none of them can have a name line either.
    if (lineCount_ != nameLine - 1 || file.atEnd()) break;
    Block block{conference, static_cast<std::uint32_t>(texts_.size()), 0, 0};
    block.nameSize = keep(file.readLineView());
    const std::int64_t listingLine = fileLine(conference, kListingLine);
    lineCount_ += file.skipLines(listingLine - 1 - lineCount_);
    if (lineCount_ == listingLine - 1 && !file.atEnd()) {
      block.listingSize = keep(file.readLineView());
    }
    // A block cut off before its listing line is kept too, with a listing size of 0.
    blocks_.push_back(block);
  }
  // Runs to the end so that the count becomes the length of the whole file, which lookUp() reports
  // and compares against.
  lineCount_ += file.skipLines(INT64_MAX);
  file.close();
}

bool HostFiles::wanted(std::int32_t conference) const {
  return wanted_.empty() || wanted_[static_cast<std::size_t>(conference)];
}

void HostFiles::want(std::int32_t conference) {
  if (conference < 0 || conference > kHighestConference) return;
  // The first number in range turns "all" into "only these"; numbers out of range alone leave
  // every conference wanted.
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
  // Everything is reset because the early returns below fill only some fields, and the rest would
  // still show the previous conference.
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
  if (mainUtf16_) {
    result.outcome = Outcome::kMainFileUtf16;
    result.file = mainPath_;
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
  if (conferenceFileUtf16_) {
    result.outcome = Outcome::kConferenceFileUtf16;
    result.file = conferenceFilePath_;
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
  // The search gives the first block not below the number, which may belong to a later conference.
  if (block != blocks_.end() && block->conference == conference) {
    const std::string_view name(texts_.data() + block->at, block->nameSize);
    if (!name.empty() && name[0] == '0') {
      result.outcome = Outcome::kNotExisting;
      result.file = conferenceFilePath_;
      return result;
    }
    result.name = name;
    drives_.resolveInto(
        std::string_view(texts_.data() + block->at + block->nameSize, block->listingSize),
        result.listing);
  } else {
    drives_.resolveInto("", result.listing);
  }
  result.listingLineMissing = lineCount_ < fileLine(conference, kListingLine);
  result.outcome = Outcome::kFound;
  return result;
}
