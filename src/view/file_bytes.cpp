#include "view/file_bytes.hpp"

#include <cerrno>

#include "platform/view_platform.hpp"

int readFileBytes(const std::string& path, std::string& bytes) {
  bytes.clear();
  const bool standardInput = path == "-";
  const int fd = standardInput ? kStandardInputFd : openForReading(path);
  if (fd < 0) return errno;
  int error = 0;
  char block[64 * 1024];
  for (;;) {
    const long count = readSome(fd, block, sizeof block);
    if (count < 0) {
      error = errno;
      break;
    }
    if (count == 0) break;
    bytes.append(block, static_cast<std::size_t>(count));
  }
  if (!standardInput) closeFile(fd);
  return error;
}
