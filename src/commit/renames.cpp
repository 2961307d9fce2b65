/*
 * Renames run one by one while the directories of their targets are gathered, and a break, a throw
 * or a full pass through the loop all end in flushing those directories.
 */
#include "commit/renames.hpp"

#include <algorithm>
#include <vector>

#include "platform/platform.hpp"
#include "text/path_parts.hpp"

std::string directoryOf(std::string_view path) {
  const std::string_view directory = directoryPart(path);
  return directory.empty() ? std::string(".") : std::string(directory);
}

namespace {

// Flushes each of `directories` once; notes the first failure in `made`.
void flushDirectories(const std::vector<std::string>& directories, RenamesMade& made) {
  for (const std::string& directory : directories) {
    const int error = platform::flushDirectory(directory);
    // A failure does not end the loop: the remaining directories are still flushed, and the first
    // error stays.
    if (error != 0 && made.flushError == 0) {
      made.flushError = error;
      made.failedDirectory = directory;
    }
  }
}

}  // namespace

RenamesMade makeRenames(std::size_t count, const std::function<RenameStep(std::size_t)>& step,
                        const std::function<void(std::size_t)>& before,
                        const std::function<void(std::size_t)>& after) {
  RenamesMade made;
  std::vector<std::string> directories;
  std::string from;
  std::string to;
  try {
    for (; made.made < count; ++made.made) {
      if (before) before(made.made);
      const RenameStep rename = step(made.made);
      from.assign(rename.from);
      to.assign(rename.to);
      made.renameError = platform::replaceFile(from, to);
      // Leaving here skips the increment, so with the second of three renames failing `made` stays
      // 1, the index PendingWrites::commit() uses to name the failed target.
      if (made.renameError != 0) break;
      std::string directory = directoryOf(to);
      if (std::find(directories.begin(), directories.end(), directory) == directories.end()) {
        directories.push_back(std::move(directory));
      }
      // Called after the directory is noted, so a throw from it still gets this rename flushed.
      if (after) after(made.made);
    }
  } catch (...) {
    // What was put in place is made durable before the error goes on.
    flushDirectories(directories, made);
    throw;
  }
  flushDirectories(directories, made);
  return made;
}
