/*
 * Asks a LineFile what would stop a run from writing it; each problem gives false and sets
 * anyProblem_, while refused_ keeps a path from being reported twice.
 */
#include "run/write_check.hpp"

#include <optional>

#include "files/console.hpp"
#include "files/line_file.hpp"

bool WriteCheck::check(std::string_view name) {
  LineFile target;
  target.bindOwnFile(name);
  return check(target);
}

bool WriteCheck::check(LineFile& file) {
  const std::optional<FileError> problem = file.writeProblem(&takesNewFiles_);
  if (!problem) return true;
  anyProblem_ = true;
  if (refused_.insert(file.path()).second) {
    console::sayError("novlst: a run would end with " + std::string(problem->what()) + "\n");
  }
  return false;
}
