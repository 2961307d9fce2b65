/*
 * Ties the platform's directory lock to an object's lifetime and turns each way of failing to get
 * it into a FileError.
 */
#include "commit/run_lock.hpp"

#include <string>

#include "files/file_error.hpp"

namespace {

constexpr const char* kWhat = "the working directory";

}  // namespace

RunLock::RunLock() {
  std::string problem;
  const int error = platform::lockDirectory(".", lock_, problem);
  if (error == platform::kLockHeld) {
    throw FileError(FileError::kLocked, "cannot lock", kWhat, "another run holds it");
  }
  // A problem the platform put into words goes into the message.
  if (error != 0 && !problem.empty()) throw FileError(error, "cannot lock", kWhat, problem);
  if (error != 0) throw systemError(error, "cannot lock", kWhat);
}

RunLock::~RunLock() { (void)platform::closeFile(lock_); }
