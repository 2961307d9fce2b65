// Test helpers: a temporary working directory entered for the life of the object and removed
// afterwards (also when an assertion fails), and whole-file reads and writes of raw bytes.
// Paths are UTF-8, as the program's own are, on every platform.
#pragma once

#include <filesystem>
#include <string>

class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// The UTF-8 `path` as std::filesystem takes it (on Windows its bytes are no code page's).
std::filesystem::path fsPath(const std::string& path);
// The name of `path`'s last part as UTF-8.
std::string utf8Name(const std::filesystem::path& path);

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);  // "" when missing
bool fileExists(const std::string& path);
// Names in `directory` (no "." and ".."), sorted.
std::string listDirectory(const std::string& directory);
