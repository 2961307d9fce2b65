#include "support/scratch_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr fs::perms kOthersMayRun = fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec;

// The process's scratch directory and what was copied into it. Only the process that made it
// removes it: a forked child that leaves through exit() must not take it from its parent.
class ScratchDirectory {
 public:
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty() && ::getpid() == maker_) fs::remove_all(path_, ignored);
  }

  const std::string& copyOf(const std::string& source) {
    const auto known = copies_.find(source);
    if (known != copies_.end()) return known->second;
    // Each copy in a numbered directory of its own keeps its file name (a binary names itself
    // in its messages) and never meets another source of the same name.
    const fs::path directory = fs::path(path()) / std::to_string(copies_.size() + 1);
    fs::create_directory(directory);
    fs::permissions(directory, kOthersMayRun);
    const fs::path copy = directory / fs::path(source).filename();
    fs::copy_file(source, copy);
    fs::permissions(copy, kOthersMayRun);
    return copies_[source] = copy.string();
  }

 private:
  const std::string& path() {
    if (path_.empty()) {
      std::string name = (fs::temp_directory_path() / "novlst-scratch-XXXXXX").string();
      if (::mkdtemp(name.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch directory from " + name);
      }
      path_ = name;
      maker_ = ::getpid();
      fs::permissions(path_, kOthersMayRun);
    }
    return path_;
  }

  std::string path_;
  pid_t maker_ = 0;
  std::map<std::string, std::string> copies_;
};

ScratchDirectory& scratch() {
  static ScratchDirectory directory;
  return directory;
}

// The dynamic loader splits LD_PRELOAD at spaces and colons and expands $ names in it; a path
// of these characters only passes as it is.
bool preloadCanCarry(const std::string& path) {
  for (const char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
    if (!plain) return false;
  }
  return !path.empty();
}

std::string octalMode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

const std::string& reachableByOthers(const std::string& path) { return scratch().copyOf(path); }

std::string preloadablePath(const std::string& library) {
  if (preloadCanCarry(library)) return library;
  const std::string& copy = reachableByOthers(library);
  return preloadCanCarry(copy) ? copy : "";
}

std::string whyUser65534CannotRun(const std::string& binary) {
  struct stat status {};
  if (::stat(binary.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) {
    return "user 65534 may not run " + binary;
  }
  for (fs::path directory = fs::path(binary).parent_path();; directory = directory.parent_path()) {
    if (::stat(directory.c_str(), &status) == 0 && (status.st_mode & S_IXOTH) == 0) {
      return "user 65534 may not pass " + directory.string() + " (mode " +
             octalMode(status.st_mode) + ") to reach " + binary;
    }
    if (directory == directory.root_path() || directory.empty()) break;
  }
  const pid_t child = ::fork();
  if (child < 0) return "cannot start setpriv";
  if (child == 0) {
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    ::execlp("setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
             binary.c_str(), "--version", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int result = 0;
  if (::waitpid(child, &result, 0) != child || !WIFEXITED(result) || WEXITSTATUS(result) != 0) {
    return "setpriv cannot run " + binary + " --version as user 65534 (status " +
           std::to_string(WIFEXITED(result) ? WEXITSTATUS(result) : -1) + ")";
  }
  return "";
}
