#include "run/write_check.hpp"

#include <algorithm>
#include <optional>

#include "files/console.hpp"
#include "files/line_file.hpp"

bool WriteCheck::check(std::string_view name) {
  const std::string file(name);
  if (std::find(checked_.begin(), checked_.end(), file) != checked_.end()) {
    return std::find(problems_.begin(), problems_.end(), file) == problems_.end();
  }
  checked_.push_back(file);
  LineFile target;
  target.bindOwnFile(file);
  const std::optional<FileError> problem = target.writeProblem();
  if (!problem) return true;
  problems_.push_back(file);
  console::sayError("novlst: a run would end with " + std::string(problem->what()) + "\n");
  return false;
}
