/*
 * Gives the fuzz targets their input cutting, their scratch directory and a second opinion on line
 * and number reading. The directory is made on the first call of WorkDir::instance() and shared by
 * the whole process, so an iteration has to clear it to start empty. ReferenceReader walks one
 * position through a byte string, and its readNumber() combines skipBlanks(), readLine() and
 * referenceParseInteger(). Failures here and in the targets' checks end in fail(), which does not
 * return.
 */
#include "fuzz_support.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {

// The sections are views into the input, so its bytes must outlive them. There is at least one
// section: "a\n~~~\nb" gives "a" and "b", and an empty input gives one empty section.
std::vector<std::string_view> splitSections(std::string_view input) {
  std::vector<std::string_view> sections;
  for (;;) {
    const std::size_t at = input.find(kSeparator);
    if (at == std::string_view::npos) break;
    sections.push_back(input.substr(0, at));
    input.remove_prefix(at + kSeparator.size());
  }
  sections.push_back(input);
  return sections;
}

void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  // abort() skips atexit handlers, so the working directory and its files stay behind after a
  // failed check.
  std::abort();
}

bool showing() {
  // Read once and kept; a variable set to an empty value also counts as set.
  static const bool show = std::getenv("NOVLST_FUZZ_SHOW") != nullptr;
  return show;
}

namespace {

std::string baseDirectory() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return tmp;
  // A memory file system keeps the program's fdatasync before each rename cheap.
  struct stat status;
  if (::stat("/dev/shm", &status) == 0 && S_ISDIR(status.st_mode) &&
      ::access("/dev/shm", W_OK) == 0) {
    return "/dev/shm";
  }
  return "/tmp";
}

void removeWorkDir() {
  std::error_code ignored;
  std::filesystem::remove_all(WorkDir::instance().path(), ignored);
}

}  // namespace

WorkDir& WorkDir::instance() {
  static WorkDir* dir = new WorkDir();  // never destroyed: atexit removes the directory
  return *dir;
}

WorkDir::WorkDir() {
  std::string pattern = baseDirectory() + "/novlst-fuzz-XXXXXX";
  // mkdtemp() replaces the X's in place, so pattern holds the real name afterwards.
  if (!::mkdtemp(pattern.data())) fail("cannot make the working directory " + pattern);
  path_ = pattern;
  std::atexit(removeWorkDir);
}

void WorkDir::enter() {
  // Only one previous directory is kept, so each enter() needs its leave() before the next one.
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

void WorkDir::leave() { std::filesystem::current_path(previous_); }

void WorkDir::clear() {
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    std::filesystem::remove_all(entry.path());
  }
}

std::vector<std::string> WorkDir::names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting makes two listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

void writeBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write " + path);
}

std::optional<std::string> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::int32_t> referenceParseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const bool hex = !text.empty() && text.front() == '$';
  if (hex) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  const auto isDigit = [hex](char c) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
  };
  if (!std::all_of(text.begin(), text.end(), isDigit)) return std::nullopt;
  const std::size_t firstSignificant = text.find_first_not_of('0');
  const std::string_view significant =
      firstSignificant == std::string_view::npos ? "0" : text.substr(firstSignificant);
  // With leading zeros gone, ten decimal digits fit easily in 64 bits, so from_chars cannot
  // overflow.
  if (significant.size() > (hex ? 8u : 10u)) return std::nullopt;
  std::uint64_t magnitude = 0;
  std::from_chars(significant.data(), significant.data() + significant.size(), magnitude,
                  hex ? 16 : 10);
  if (hex) {
    // Hexadecimal digits are a bit pattern, not a magnitude: "$FFFFFFFF" gives -1, and so does
    // "-$1".
    const auto pattern = static_cast<std::uint32_t>(magnitude);
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  }
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  // The sign is applied before the range check, so "-2147483648" passes and "2147483648" does not.
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

namespace {
constexpr char kCtrlZ = 26;
}  // namespace

bool ReferenceReader::atEnd() const {
  return position_ >= bytes_.size() || bytes_[position_] == kCtrlZ;
}

std::string ReferenceReader::readLine() {
  std::string line;
  while (position_ < bytes_.size() && bytes_[position_] != '\r' && bytes_[position_] != '\n' &&
         bytes_[position_] != kCtrlZ) {
    // Characters past the limit are dropped but still consumed, so they don't turn up as another
    // line.
    if (line.size() < 255) line += bytes_[position_];
    ++position_;
  }
  if (position_ < bytes_.size() && bytes_[position_] == '\n') {
    ++position_;
  } else if (position_ < bytes_.size() && bytes_[position_] == '\r') {
    ++position_;
    if (position_ < bytes_.size() && bytes_[position_] == '\n') ++position_;
  }
  return line;
}

void ReferenceReader::skipBlanks() {
  // CR and LF count as blanks, so this crosses lines. The unsigned cast keeps bytes above 127 from
  // comparing as negative.
  while (position_ < bytes_.size() && static_cast<unsigned char>(bytes_[position_]) <= 32 &&
         bytes_[position_] != kCtrlZ) {
    ++position_;
  }
}

// At the end the answer is 0, not nothing. Otherwise the rest of the line goes too: "3 0\r\n5"
// gives 3, then 5.
std::optional<std::int32_t> ReferenceReader::readNumber() {
  skipBlanks();
  if (atEnd()) return 0;
  std::string run;
  while (position_ < bytes_.size() && static_cast<unsigned char>(bytes_[position_]) > 32) {
    run += bytes_[position_];
    ++position_;
  }
  (void)readLine();
  return referenceParseInteger(std::string_view(run).substr(0, 32));
}

}  // namespace fuzz
