/*
 * Reads a file or standard input block by block until a read gives no bytes or fails.
 */
#include "view/file_bytes.hpp"

#include "platform/platform.hpp"

int readFileBytes(const std::string& path, std::string& bytes) {
  bytes.clear();
  const bool standardInput = path == "-";
  platform::FileHandle file = platform::standardInput();
  if (!standardInput) {
    platform::FileFacts facts;
    if (const int error = platform::openForReading(path, file, facts)) return error;
  }
  int error = 0;
  char block[64 * 1024];
  for (;;) {
    std::size_t count = 0;
    error = platform::readSome(file, block, sizeof block, count);
    // A failed read leaves this loop too, so an opened file is still closed below.
    if (error != 0 || count == 0) break;
    bytes.append(block, count);
  }
  if (!standardInput) platform::closeFile(file);
  return error;
}
