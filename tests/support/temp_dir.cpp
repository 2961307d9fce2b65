/*
 * Gives each test a directory of its own as the working directory, plus small file helpers that
 * take UTF-8 paths. The constructor enters the new directory and the destructor goes back to the
 * earlier one before deleting. The working directory belongs to the whole process, so nested
 * objects must end in reverse order of their creation.
 */
#include "support/temp_dir.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

std::filesystem::path fsPath(const std::string& path) {
  // A path built from char8_t is read as UTF-8 everywhere; plain char would go through the active
  // code page on Windows.
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end());
}

// A new directory of a random name, made by create_directory, which fails for a name that is
// taken: so two tests never share one, on any platform. Only its owner may enter it.
ScopedTempDir::ScopedTempDir() {
  const std::u8string current = std::filesystem::current_path().u8string();
  previous_ = std::string(current.begin(), current.end());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device seed;
  std::mt19937_64 random(seed());
  const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    std::string name = "novlst-test-";
    // sizeof counts the closing NUL too, so 37 - 1 leaves the indices 0 to 35.
    for (int i = 0; i < 10; ++i) name += letters[random() % (sizeof letters - 1)];
    // False means the directory was there already: path_ stays empty and the loop draws another
    // name.
    if (std::filesystem::create_directory(base / name)) {
      const std::u8string made = (base / name).u8string();
      path_ = std::string(made.begin(), made.end());
    }
  }
  if (path_.empty()) throw std::runtime_error("cannot make a temporary directory");
  std::filesystem::permissions(fsPath(path_), std::filesystem::perms::owner_all);
  std::filesystem::current_path(fsPath(path_));
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  // Leave first: Windows does not remove a directory that is some process's working directory.
  std::filesystem::current_path(fsPath(previous_), ignored);
  // Tests may leave read-only entries behind; make them removable first.
  for (auto& entry : std::filesystem::recursive_directory_iterator(fsPath(path_), ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(fsPath(path_), ignored);
}

void writeFile(const std::string& path, const std::string& bytes) {
  // Binary mode keeps CR LF and LF as given; text mode on Windows would turn each LF into CR LF.
  std::ofstream out(fsPath(path), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(fsPath(path), std::ios::binary);
  std::ostringstream text;
  // For an empty file this inserts nothing and sets failbit on `text`, but str() still gives "".
  text << in.rdbuf();
  return text.str();
}

bool fileExists(const std::string& path) {
  std::error_code ignored;
  // symlink_status looks at the link itself, so a dangling link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(fsPath(path), ignored));
}

std::string listDirectory(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(fsPath(directory))) {
    names.push_back(utf8Name(entry.path()));
  }
  // directory_iterator promises no order, and tests compare the joined string.
  std::sort(names.begin(), names.end());
  std::string joined;
  // Each name is followed by a space, the last too: a and b give "a b ".
  for (const auto& name : names) joined += name + " ";
  return joined;
}
