// Test helper: the argument vector execv takes, pointing into `arguments`, ended by nullptr.
// POSIX only: Windows starts a process from one command line.
#pragma once

#include <string>
#include <vector>

inline std::vector<char*> argumentVector(std::vector<std::string>& arguments) {
  std::vector<char*> vector;
  for (std::string& argument : arguments) vector.push_back(argument.data());
  vector.push_back(nullptr);
  return vector;
}
