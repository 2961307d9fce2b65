// The modern host's reader in a build without SQLite and toml++ (the Windows cross build,
// which Debian's packages give neither): every conference of such a board is skipped, saying
// which build reads it.
#include "host/modern_board.hpp"

namespace {

constexpr const char* kUnsupported =
    "is a board on the modern host, which this build of novlst cannot read (it has no SQLite); "
    "the Linux build reads such boards";

}  // namespace

void ModernBoard::read(const ShortText& mainPath) {
  read_ = true;
  const std::string written(wholePath(mainPath.view()));
  mainFile_ = {written, written, false};
}

const ModernConference& ModernBoard::lookUp(std::int32_t /*conference*/,
                                            const ShortText& mainPath) {
  if (!read_) read(mainPath);
  answer_ = {};
  answer_.outcome = ModernConference::Outcome::kUnsupported;
  answer_.file = mainFile_;
  answer_.mainFile = mainFile_;
  answer_.problem = kUnsupported;
  return answer_;
}

struct FileBaseReader::Calls {};

FileBaseReader::FileBaseReader(const char* library) : library_(library) {}

FileBaseReader::~FileBaseReader() = default;

const FileBaseReader::Calls* FileBaseReader::calls() { return nullptr; }

FileBaseScan FileBaseReader::scan(const std::string& /*path*/, std::string_view /*isoDay*/,
                                  const NameColours& /*colours*/) {
  FileBaseScan scan;
  scan.problem = kUnsupported;
  return scan;
}
