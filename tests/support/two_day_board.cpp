/*
 * Builds a whole board in memory as a map of names to bytes, writes such a map to disk, and reads
 * a directory back into the same form. A test can thus install a board, run the binary and compare
 * the two maps directly. The content depends only on the two counts passed in, so equal arguments
 * give equal boards.
 */
#include "support/two_day_board.hpp"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "support/temp_dir.hpp"
#include "support/text_lines.hpp"

Files boardFiles(int conferences, int entries) {
  Files files;
  files["NOVLST.CFG"] = crlf({"PCBOARD.DAT", "@X08", "@X0F", "@X08", "@X07", "2"});
  std::vector<std::string> list;
  for (int c = 0; c < conferences; ++c) list.push_back(std::to_string(c));
  files["NOVLST.CNF"] = crlf(list);
  std::vector<std::string> main(30, "host line");
  main.push_back("CONF.DAT");
  files["PCBOARD.DAT"] = crlf(main);
  std::string conferenceFile;
  for (int c = 0; c < conferences; ++c) {
    std::vector<std::string> block(33);
    block[0] = "Conference " + std::to_string(c);
    block[14] = "L" + std::to_string(c) + ".LST";
    conferenceFile += crlf(block);
    std::vector<std::string> listing = {"Uploads", "======="};
    for (int e = 0; e < entries; ++e) {
      // The third date lies before both run days.
      for (const std::string& date : {kFirstDate, kSecondDate, std::string("12-31-25")}) {
        char line[96];
        // Entry 12 of conference 3 is F0001203.ZIP with size (3 + 1) * 10 + 12 = 52. The three
        // dates of an entry share its name and size.
        std::snprintf(line, sizeof line, "F%05d%02d.ZIP %9d %s  an upload", e, c % 100,
                      (c + 1) * 10 + e, date.c_str());
        listing.push_back(line);
        listing.push_back("   a description line");
      }
    }
    files["L" + std::to_string(c) + ".LST"] = crlf(listing);
    const std::string n = std::to_string(c);
    files["YESTERDA." + n] = crlf({"12-30-25", "5", "1", "0", "12-29-25", "4", "1", "0"});
    files["RECORD." + n] = crlf({"5", "1", "12-30-25", "0"});
    files["NOVLST." + n] = crlf({"an old bulletin"});
  }
  files["CONF.DAT"] = conferenceFile;
  files["NOVLST.TOP"] = crlf({"@X07New files in %C on %D"});
  files["NOVLST.BOT"] =
      crlf({"@X08%F files, %B bytes; before: %Z on %Y; record %R on %O", "@WAIT@"});
  return files;
}

void install(const std::string& directory, const Files& files) {
  std::error_code ignored;
  std::filesystem::remove_all(fsPath(directory), ignored);
  // Makes one level only, so the parent directory must exist.
  std::filesystem::create_directory(fsPath(directory));
  for (const auto& [name, bytes] : files) writeFile(directory + "/" + name, bytes);
}

Files contentsOf(const std::string& directory) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(fsPath(directory))) {
    const std::string name = utf8Name(entry.path());
    // What no run reads as a file (a directory, a FIFO) is listed by its kind only.
    if (entry.is_directory() || (!entry.is_regular_file() && !entry.is_symlink())) {
      // Opening a FIFO to read it would block until something wrote to it.
      files[name] = entry.is_directory() ? "(a directory)" : "(a special file)";
      continue;
    }
    // A link to a file also gets here and shows its target's bytes, or "" when the target is
    // missing.
    files[name] = readFile(directory + "/" + name);
  }
  return files;
}

std::string temporaryNames(const std::string& directory) {
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(fsPath(directory))) {
    const std::string name = utf8Name(entry.path());
    // The iterator leaves out "." and "..", so an empty result means that no dot name is there.
    if (name[0] == '.') names += name + " ";
  }
  return names;
}
