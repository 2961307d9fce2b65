#include "run/write_check.hpp"

#include <optional>

#include "files/console.hpp"
#include "files/line_file.hpp"

bool WriteCheck::check(std::string_view name) {
  const auto [checked, first] = checked_.try_emplace(std::string(name), true);
  if (!first) return checked->second;
  LineFile target;
  target.bindOwnFile(name);
  return judge(target, checked->second);
}

bool WriteCheck::check(LineFile& file) {
  const auto [checked, first] = checked_.try_emplace(file.path(), true);
  if (!first) return checked->second;
  return judge(file, checked->second);
}

bool WriteCheck::judge(LineFile& file, bool& writable) {
  const std::optional<FileError> problem = file.writeProblem(&takesNewFiles_);
  if (!problem) return true;
  writable = false;
  anyProblem_ = true;
  console::sayError("novlst: a run would end with " + std::string(problem->what()) + "\n");
  return false;
}
