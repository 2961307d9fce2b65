// The conference lookup of a board on the modern host: icboard.toml and the conference list
// it names, read with toml++ (header-only, so that the program loads no C++ runtime).
#include <string>

#include "host/modern_board.hpp"
#include "platform/cp437.hpp"
#include "platform/platform.hpp"
#include "text/path_parts.hpp"

#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

namespace {

constexpr const char* kDefaultConferenceList = "main/conferences.toml";

// The bytes of the file at `path` that check() found present; an error while reading them is
// a file that cannot be read, with the system's code.
Presence readWhole(const std::string& path, std::string& bytes) {
  LineFile probe;
  probe.bind(path);
  Presence presence = probe.check();
  if (!presence.present()) return presence;
  platform::FileHandle file = platform::kNoFile;
  platform::FileFacts facts;
  int error = platform::openForReading(path, file, facts);
  if (error == 0) {
    char block[64 * 1024];
    for (;;) {
      std::size_t count = 0;
      error = platform::readSome(file, block, sizeof block, count);
      if (error != 0 || count == 0) break;
      bytes.append(block, count);
    }
    (void)platform::closeFile(file);
  }
  if (error != 0) {
    presence.state = Presence::State::kUnreadable;
    presence.error = error;
  }
  return presence;
}

// What a TOML file's parser said of its syntax: "has a syntax error at line 3, column 7
// (expected ...)".
std::string syntaxProblem(const toml::parse_error& error) {
  const toml::source_position where = error.source().begin;
  return "has a syntax error at line " + std::to_string(where.line) + ", column " +
         std::to_string(where.column) + " (" + std::string(error.description()) + ")";
}

// A text value of `table` at `key`, "" when it is missing; false when it is there but no text.
bool textAt(const toml::table& table, std::string_view key, std::string& value) {
  const toml::node* node = table.get(key);
  value.clear();
  if (!node) return true;
  const std::optional<std::string> text = node->value<std::string>();
  if (!text || !node->is_string()) return false;
  value = *text;
  return true;
}

}  // namespace

void ModernBoard::read(const ShortText& mainPath) {
  read_ = true;
  failure_ = {};
  const std::string written(wholePath(mainPath.view()));
  mainFile_ = {written, written, false};
  failure_.file = mainFile_;

  std::string bytes;
  failure_.presence = readWhole(written, bytes);
  if (!failure_.presence.present()) {
    failure_.outcome = ModernConference::Outcome::kNoMainFile;
    return;
  }
  toml::parse_result board = toml::parse(bytes, written);
  if (!board) {
    failure_.outcome = ModernConference::Outcome::kNoMainFile;
    failure_.problem = syntaxProblem(board.error());
    return;
  }

  // Every relative path of the board's files lies below the directory of icboard.toml.
  const std::string root(directoryPart(written));
  std::string listPath = kDefaultConferenceList;
  if (const toml::table* paths = board.table()["paths"].as_table()) {
    std::string named;
    if (!textAt(*paths, "conferences", named)) {
      failure_.outcome = ModernConference::Outcome::kNoMainFile;
      failure_.problem = "holds a [paths] conferences that is no text";
      return;
    }
    if (!named.empty()) listPath = named;
  }
  const std::string listFile = modern_board::underRoot(root, listPath);
  conferenceList_ = {listFile, listFile, false};
  failure_.file = conferenceList_;

  bytes.clear();
  failure_.presence = readWhole(listFile, bytes);
  if (!failure_.presence.present()) {
    failure_.outcome = ModernConference::Outcome::kNoConferenceList;
    return;
  }
  toml::parse_result list = toml::parse(bytes, listFile);
  if (!list) {
    failure_.outcome = ModernConference::Outcome::kNoConferenceList;
    failure_.problem = syntaxProblem(list.error());
    return;
  }
  const toml::node* conferences = list.table().get("conference");
  if (conferences && !conferences->is_array_of_tables()) {
    failure_.outcome = ModernConference::Outcome::kNoConferenceList;
    failure_.problem = "holds a \"conference\" that is no list of [[conference]] tables";
    return;
  }
  if (conferences) {
    for (const toml::node& node : *conferences->as_array()) {
      const toml::table& table = *node.as_table();
      Entry entry;
      std::string location;
      std::string metadata;
      // A field that is no text counts as left out, as the host leaves out an empty one.
      (void)textAt(table, "name", entry.name);
      (void)textAt(table, "pub_upload_location", location);
      (void)textAt(table, "pub_upload_metadata", metadata);
      // The host's own file tool takes <location>/dir when the metadata path is empty.
      if (metadata.empty() && !location.empty()) {
        metadata = location;
        if (!platform::isPathSeparator(metadata.back())) metadata += '/';
        metadata += "dir";
      }
      if (!metadata.empty()) {
        entry.fileBase = modern_board::fileBaseOf(modern_board::underRoot(root, metadata));
      }
      entries_.push_back(std::move(entry));
    }
  }
  failure_.outcome = ModernConference::Outcome::kFound;
}

const ModernConference& ModernBoard::lookUp(std::int32_t conference, const ShortText& mainPath) {
  if (!read_) read(mainPath);
  if (failure_.outcome != ModernConference::Outcome::kFound) return failure_;
  answer_ = {};
  answer_.mainFile = mainFile_;
  answer_.conferenceList = conferenceList_;
  answer_.file = conferenceList_;
  answer_.presence.state = Presence::State::kPresent;
  answer_.conferenceCount = static_cast<std::int64_t>(entries_.size());
  if (conference < 0 || static_cast<std::size_t>(conference) >= entries_.size()) {
    answer_.outcome = ModernConference::Outcome::kNotExisting;
    return answer_;
  }
  const Entry& entry = entries_[static_cast<std::size_t>(conference)];
  answer_.name = cp437FromUtf8(entry.name);
  if (entry.fileBase.empty()) {
    answer_.outcome = ModernConference::Outcome::kNoUploadArea;
    return answer_;
  }
  answer_.fileBase = {entry.fileBase, entry.fileBase, false};
  answer_.outcome = ModernConference::Outcome::kFound;
  return answer_;
}
