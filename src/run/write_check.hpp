// What a dry run finds that a run could not write: each own file a run would create or
// replace is looked at as the run's own open would check it (a link that may not be
// followed, a file this user may not replace, a directory that takes no new file), and each
// problem is said on standard error, so that the dry run can end with 1 where the run would
// end with an error.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class LineFile;

class WriteCheck {
 public:
  // Checks that a run could write the own file `name` (as RunFiles::name() gives it). A problem
  // goes to standard error, once per file: "novlst: a run would end with error 13: cannot
  // replace NOVLST.1 (owned by root; bbs may not write it)". Gives false for a problem.
  bool check(std::string_view name);
  // The same for the own file `file` has just read (or found missing): what its open found of
  // the path is what a run would replace, so it is not looked at again.
  bool check(LineFile& file);
  // True when any check found a problem.
  bool anyProblem() const { return anyProblem_; }

 private:
  // The files found that a run could not write, each said once. Only these are kept: a file
  // checked again (a conference listed twice) is looked at again, so that a board of
  // thousands of conferences allocates nothing for the files a run can write.
  std::unordered_set<std::string> refused_;
  // The directories found to take a new file, asked once.
  std::vector<std::string> takesNewFiles_;
  bool anyProblem_ = false;
};
