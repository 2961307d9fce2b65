// Fuzz target: a whole run, as runNovlst does it with the clock fixed at 03-05-96 21:30:05,
// in an installation cut out of the input, in the process's own working directory.
// A run must end normally or with error 106 (an invalid number in NOVLST.CFG, NOVLST.CNF or
// a RECORD.<n>). Every file here is a regular file the run may read and write, and every
// path the input can name stays in this directory, so no other code has a cause: a system
// error (a missing file after its probe, a full disk, too many open files) is a finding.
// Afterwards the directory holds the inputs, unchanged unless the run owns them, and only
// the run's own files besides: NOVLST.CFG, NOVLST.CNF, YESTERDA.<n>, RECORD.<n>, NOVLST.<n>;
// no temporary (".<name>.XXXXXX"). What the run wrote is CR LF lines without a Ctrl-Z, also
// after a failure, since files are replaced only when written whole.
//
// Input sections (see fuzz_support.hpp), one per file, in the order of kInputs; a section
// beginning with "+" makes the file with the rest as its content, any other leaves it out.
// A "/" in the settings and the host's files becomes "_", so paths stay in the directory.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "files/console.hpp"
#include "files/file_error.hpp"
#include "fuzz_support.hpp"
#include "run/driver.hpp"

namespace {

struct Input {
  const char* name;
  bool namesPaths;  // holds paths the run follows
};

constexpr Input kInputs[] = {
    {"NOVLST.CFG", true},  {"NOVLST.CNF", false}, {"PCBOARD.DAT", true}, {"CNAMES", true},
    {"DIR0", false},       {"DIR1", false},       {"DIR2", false},       {"NOVLST.TOP", false},
    {"NOVLST.BOT", false}, {"YESTERDA.0", false}, {"RECORD.0", false},   {"YESTERDA.1", false},
    {"RECORD.1", false},
};

// "<prefix>.<n>" with n a conference number as numberText writes it, 0 to 32767.
bool conferenceFile(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return false;
  const std::string_view number = name.substr(prefix.size());
  if (number.empty() || number.size() > 5 || (number.size() > 1 && number[0] == '0')) {
    return false;
  }
  std::int32_t value = 0;
  for (const char c : number) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 32767;
}

bool runsOwnFile(std::string_view name) {
  return name == "NOVLST.CFG" || name == "NOVLST.CNF" || conferenceFile(name, "YESTERDA.") ||
         conferenceFile(name, "RECORD.") || conferenceFile(name, "NOVLST.");
}

std::size_t count(std::string_view text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// CR LF lines: every CR has its LF, the file ends with one, and no Ctrl-Z stands anywhere.
void checkWritten(const std::string& name, const std::string& bytes) {
  FUZZ_CHECK(bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n",
             name + " does not end with CR LF");
  for (std::size_t at = bytes.find('\r'); at != std::string::npos; at = bytes.find('\r', at + 1)) {
    FUZZ_CHECK(at + 1 < bytes.size() && bytes[at + 1] == '\n', name + " holds a lone CR");
  }
  FUZZ_CHECK(count(bytes, '\x1a') == 0, name + " holds a Ctrl-Z");
  if (conferenceFile(name, "YESTERDA.")) FUZZ_CHECK(count(bytes, '\r') == 8, name + " lines");
  if (conferenceFile(name, "RECORD.")) FUZZ_CHECK(count(bytes, '\r') == 4, name + " lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> sections =
      fuzz::splitSections(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::WorkDir& dir = fuzz::WorkDir::instance();
  std::map<std::string, std::string> before;
  for (std::size_t n = 0; n < std::size(kInputs) && n < sections.size(); ++n) {
    if (sections[n].empty() || sections[n][0] != '+') continue;
    std::string content(sections[n].substr(1));
    if (kInputs[n].namesPaths) std::replace(content.begin(), content.end(), '/', '_');
    fuzz::writeBytes(dir.path() + "/" + kInputs[n].name, content);
    before[kInputs[n].name] = content;
  }

  ClockReading clock;
  clock.hour = 21;
  clock.minute = 30;
  clock.second = 5;
  clock.year = 1996;
  clock.month = 3;
  clock.day = 5;
  std::string console;
  console::captureInto(&console);
  dir.enter();
  try {
    runNovlst(clock);
  } catch (const FileError& error) {
    FUZZ_CHECK(error.code() == FileError::kInvalidNumber,
               std::string("run failed: ") + error.what());
  }
  dir.leave();
  console::finish();
  console::captureInto(nullptr);
  if (fuzz::showing()) std::fprintf(stderr, "%s", console.c_str());

  for (const std::string& name : dir.names()) {
    FUZZ_CHECK(name[0] != '.', "temporary file left behind: " + name);
    const std::string bytes = fuzz::readBytes(dir.path() + "/" + name).value_or("");
    const auto input = before.find(name);
    if (fuzz::showing()) std::fprintf(stderr, "%s: %zu bytes\n", name.c_str(), bytes.size());
    // Settings and list files are written only when they were missing.
    const bool runOwned = runsOwnFile(name) && name != "NOVLST.CFG" && name != "NOVLST.CNF";
    if (input == before.end()) {
      FUZZ_CHECK(runsOwnFile(name), "the run wrote a file of its own: " + name);
      checkWritten(name, bytes);
    } else if (bytes != input->second) {
      FUZZ_CHECK(runOwned, "the run changed an input it does not own: " + name);
      checkWritten(name, bytes);
    }
  }
  for (const auto& [name, content] : before) {
    FUZZ_CHECK(fuzz::readBytes(dir.path() + "/" + name).has_value(), "input removed: " + name);
  }
  dir.clear();
  return 0;
}
