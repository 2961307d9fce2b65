#include "run/write_check.hpp"

#include <optional>

#include "files/console.hpp"
#include "files/line_file.hpp"

bool WriteCheck::check(std::string_view name) {
  const auto [checked, first] = checked_.try_emplace(std::string(name), true);
  if (!first) return checked->second;
  LineFile target;
  target.bindOwnFile(name);
  const std::optional<FileError> problem = target.writeProblem(&takesNewFiles_);
  if (!problem) return true;
  checked->second = false;
  anyProblem_ = true;
  console::sayError("novlst: a run would end with " + std::string(problem->what()) + "\n");
  return false;
}
