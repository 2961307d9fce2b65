/*
 * Copies a sample board tree into the current directory, putting the run date and the previous
 * day's date in place of two placeholders in each file's bytes. Both public functions go through
 * copyTree and differ in the tree they take and the subtrees they leave out. Destinations are
 * relative paths, so the caller must already be in the directory that is to receive the board.
 */
#include "support/sample_board.hpp"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(NOVLST_SOURCE_DIR) / "example";
const fs::path kDosBoard = kExample / "dos-board";
const fs::path kModernBoard = kExample / "modern-board";

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    // Searching goes on behind the inserted text, so a replacement that itself contained the
    // placeholder could not loop forever.
    at += to.size();
  }
  return text;
}

// Copies `source` into the current directory, leaving out the subtrees `leftOut`.
void copyTree(const fs::path& source, const std::vector<fs::path>& leftOut,
              const std::string& runDate, const std::string& previousDate) {
  for (auto entry = fs::recursive_directory_iterator(source);
       entry != fs::recursive_directory_iterator(); ++entry) {
    if (std::find(leftOut.begin(), leftOut.end(), entry->path()) != leftOut.end()) {
      // Without this the iterator would still descend, and the files below would be copied, as
      // only the directory's own path is in the list.
      entry.disable_recursion_pending();
      continue;
    }
    const fs::path relative = fs::relative(entry->path(), source);
    if (entry->is_directory()) {
      fs::create_directories(relative);
      continue;
    }
    std::string bytes = readFile(entry->path().string());
    bytes = replaceAll(replaceAll(bytes, "MM-DD-YY", runDate), "PREV-DAY", previousDate);
    writeFile(relative.string(), bytes);
  }
}

}  // namespace

void copySampleBoard(const std::string& runDate, const std::string& previousDate) {
  copyTree(kExample, {kDosBoard, kModernBoard}, runDate, previousDate);
}

void copyDosBoard(const std::string& runDate, const std::string& previousDate) {
  copyTree(kDosBoard, {}, runDate, previousDate);
}
