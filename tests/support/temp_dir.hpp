// Test helpers: a temporary working directory entered for the life of the object and removed
// afterwards (also when an assertion fails), and whole-file reads and writes of raw bytes.
#pragma once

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

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);  // "" when missing
bool fileExists(const std::string& path);
// Names in `directory` (no "." and ".."), sorted.
std::string listDirectory(const std::string& directory);
