// Test helper: the system's code a guarded operation fails with.
#pragma once

#include <functional>

#include "files/file_error.hpp"

// The code of the FileError that `action` throws; 0 when it throws none.
inline int errorCodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FileError& error) {
    return error.code();
  }
  return 0;
}
