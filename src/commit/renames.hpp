// Putting a list of renames in place: each temporary file renamed over its target in order,
// then each directory that got a file flushed once, so that the renames made survive a power
// cut. The run's commit and the completion of an interrupted one both go through it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The directory of `path` as it can be opened: "dir/" of "dir/name", "." of "name".
std::string directoryOf(std::string_view path);

// How a list of renames went.
struct RenamesMade {
  std::size_t made = 0;  // the renames made, from the first on
  int renameError = 0;   // the system's code of rename `made`, which failed; 0 when all were made
  int flushError = 0;    // of the first directory flush that failed
  std::string failedDirectory;
};

// One rename of such a list.
struct RenameStep {
  std::string_view from;  // the temporary file
  std::string_view to;    // its target
};

// Makes the `count` renames that `step(i)` names, in order, up to the first that fails. Before
// rename i `before(i)` is called, if given, and after it `after(i)`, which may throw to stop
// the list there. The directories of the renames made are flushed in the end, once each, also
// after a failed rename or a throw (which then goes on).
RenamesMade makeRenames(std::size_t count, const std::function<RenameStep(std::size_t)>& step,
                        const std::function<void(std::size_t)>& before = {},
                        const std::function<void(std::size_t)>& after = {});
