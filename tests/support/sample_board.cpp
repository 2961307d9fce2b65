#include "support/sample_board.hpp"

#include <filesystem>

#include "support/temp_dir.hpp"

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

}  // namespace

void copySampleBoard(const std::string& runDate, const std::string& previousDate) {
  namespace fs = std::filesystem;
  const fs::path example = fs::path(NOVLST_SOURCE_DIR) / "example";
  for (const auto& entry : fs::recursive_directory_iterator(example)) {
    const fs::path relative = fs::relative(entry.path(), example);
    if (entry.is_directory()) {
      fs::create_directories(relative);
      continue;
    }
    std::string bytes = readFile(entry.path().string());
    bytes = replaceAll(replaceAll(bytes, "MM-DD-YY", runDate), "PREV-DAY", previousDate);
    writeFile(relative.string(), bytes);
  }
}
