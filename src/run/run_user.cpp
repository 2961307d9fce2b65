/*
 * Lets platform::examineRunUser() decide whether the process stays as it is, is refused, or
 * becomes the directory's owner. For that last case the program's own files are handed over first
 * and the process switches last, because handing them over needs the rights that the switch gives
 * up.
 */
#include "run/run_user.hpp"

#include <cerrno>
#include <vector>

#include "commit/leftover_temporaries.hpp"
#include "files/file_error.hpp"
#include "platform/platform.hpp"

namespace {

constexpr const char* kWhat = "the working directory";

std::string workingDirectory() {
  std::string absolute;
  // A path that cannot be resolved becomes ".", so the refusal and the description still name a
  // directory.
  return platform::absolutePath(".", absolute) == 0 ? absolute : std::string(".");
}

}  // namespace

SettledUser settleRunUser() {
  platform::RunUser runUser;
  if (const int error = platform::examineRunUser(runUser)) {
    throw systemError(error, "cannot examine", kWhat);
  }
  SettledUser settled;
  switch (runUser.change) {
    case platform::RunUser::Change::kNone:
      return settled;
    case platform::RunUser::Change::kRefused:
      throw FileError(EACCES, "cannot run as root in", workingDirectory(),
                      "the working directory is writable by others");
    case platform::RunUser::Change::kOwner:
      break;
  }
  const std::string directory = workingDirectory();
  std::vector<std::string> names;
  if (const int error = platform::listDirectory(".", names)) {
    throw systemError(error, "cannot read", kWhat);
  }
  for (const std::string& name : names) {
    // Files whose names are not the program's own keep their owner.
    if (!isProgramFileName(name)) continue;
    if (const int error = platform::giveToRunUser(name, runUser)) {
      throw systemError(error, "cannot give " + name + " back to", runUser.name);
    }
  }
  if (const int error = platform::becomeRunUser(runUser)) {
    throw systemError(error, "cannot work as", runUser.name);
  }
  settled.changed = true;
  settled.description = "a run here works as " + runUser.name + ", the owner of " + directory;
  return settled;
}
