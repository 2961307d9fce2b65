#include "view/file_bytes.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int readFileBytes(const std::string& path, std::string& bytes) {
  bytes.clear();
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  char block[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd, block, sizeof block);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      error = errno;
      break;
    }
    if (count == 0) break;
    bytes.append(block, static_cast<std::size_t>(count));
  }
  if (!standardInput) ::close(fd);
  return error;
}
