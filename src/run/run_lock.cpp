/*
 * Holds a lock on the current directory from construction to destruction; a lock already held is
 * told apart from other system errors by its own code.
 */
#include "run/run_lock.hpp"

#include "core/file_error.hpp"

namespace {

constexpr const char* kWhat = "the working directory";

}  // namespace

RunLock::RunLock() {
  const int error = platform::lockDirectory(".", lock_);
  if (error == platform::kLockHeld) {
    throw FileError(FileError::kLocked, "cannot lock", kWhat, "another run holds it");
  }
  if (error != 0) throw systemError(error, "cannot lock", kWhat);
}

RunLock::~RunLock() { (void)platform::closeFile(lock_); }
