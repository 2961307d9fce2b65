// What the fuzz targets share: cutting an input into sections, a working directory of the
// process's own that each iteration empties again, and a reader that follows the line rules
// of the host's files on a byte string, independently of LineFile, as the targets' oracle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Sections of an input stand between lines holding "~~~" (the separator is "\n~~~\n"), so
// seeds stay readable and a mutation can still move bytes across the boundaries.
inline constexpr std::string_view kSeparator = "\n~~~\n";
std::vector<std::string_view> splitSections(std::string_view input);

// Fails the iteration loudly: prints what broke and aborts, which libFuzzer records as a
// crash with the input that caused it.
[[noreturn]] void fail(const std::string& what);
#define FUZZ_CHECK(condition, what)                                                     \
  do {                                                                                  \
    if (!(condition)) ::fuzz::fail(std::string(#condition " -- ") + std::string(what)); \
  } while (0)

// True when NOVLST_FUZZ_SHOW is set: targets then print what an input did, for triage.
bool showing();

// A directory made once per process (under $TMPDIR, else /dev/shm, else /tmp), removed at
// exit. enter() makes it the current directory until leave(); clear() removes every entry.
// A crash while it is entered leaves libFuzzer's artifact in it unless -artifact_prefix is
// an absolute path, as run_fuzz.sh passes.
class WorkDir {
 public:
  static WorkDir& instance();
  const std::string& path() const { return path_; }
  void enter();
  void leave();
  void clear();
  // Names of the entries, sorted, without "." and "..".
  std::vector<std::string> names() const;

 private:
  WorkDir();
  std::string path_;
  std::string previous_;
};

void writeBytes(const std::string& path, std::string_view bytes);
std::optional<std::string> readBytes(const std::string& path);  // nothing when missing

// The number syntax worked out on its own: optional sign, then decimal digits within the
// signed 32-bit range or "$" and at most eight significant hexadecimal digits.
std::optional<std::int32_t> referenceParseInteger(std::string_view text);

// The line rules applied to a whole file held in memory: a line ends at a CR (an LF right
// behind it goes with it) or at a lone LF, a Ctrl-Z ends the file, a line keeps its first 255
// characters.
class ReferenceReader {
 public:
  explicit ReferenceReader(std::string_view bytes) : bytes_(bytes) {}
  bool atEnd() const;
  std::string readLine();
  void skipBlanks();
  // Nothing when the run is not a valid number (the reader has then skipped the line).
  std::optional<std::int32_t> readNumber();
  std::size_t position() const { return position_; }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

}  // namespace fuzz
