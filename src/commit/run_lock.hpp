// RunLock: one run at a time in a working directory. The lock is taken on the directory
// itself, so no lock file can be left behind by a killed run, and is held for the life of the
// object; the system lets go of it when the process ends, however it ends.
#pragma once

#include "platform/platform.hpp"

class RunLock {
 public:
  // Takes the lock of the working directory without waiting. Throws FileError 11 when
  // another run holds it, and only then; with the system's code when the directory (on
  // Windows its lock file) cannot be opened, the message saying what is wrong.
  RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;
  ~RunLock();

 private:
  platform::FileHandle lock_ = platform::kNoFile;
};
