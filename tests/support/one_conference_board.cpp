#include "support/one_conference_board.hpp"

#include <filesystem>

#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

void writeOneConferenceBoard() {
  writeFile("NOVLST.CFG", crlf({"PCBOARD.DAT", "@X08", "@X0F", "@X08", "@X07", "0"}));
  writeFile("NOVLST.CNF", "0\r\n");
  writeFile("PCBOARD.DAT", hostLines(40, {{31, "CONF.DAT"}}));
  writeFile("CONF.DAT", hostLines(33, {{1, "Main"}, {15, "MAIN.LST"}}));
  writeFile("MAIN.LST", crlf({"A.ZIP             1000 03-05-26  An upload"}));
}

std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    const std::string path = entry.path().string();
    // Directories get a marker, so an empty one that appears or vanishes also changes the map.
    files[path] = entry.is_regular_file() ? readFile(path) : std::string("<not a file>");
  }
  return files;
}
