/*
 * These are thin wrappers over the POSIX calls that keep no state of their own, apart from
 * writeWhole, which both writers share and which flushes the stream on every call.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/view_platform.hpp"

void prepareStandardStreams() {}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

bool isSystemHelpSwitch(const std::string&) { return false; }

namespace {

int writeWhole(std::FILE* stream, const std::string& text) {
  // Cleared first because a stale errno could pass for the reason of this failure; if it is still
  // 0 afterwards, EIO keeps the failure apart from success.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() || std::fflush(stream) != 0) {
    return errno != 0 ? errno : EIO;
  }
  return 0;
}

}  // namespace

int writeStandardOutput(const std::string& text) { return writeWhole(stdout, text); }

void writeStandardError(const std::string& text) { writeWhole(stderr, text); }

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool enableColourEscapes() { return true; }

// A directory opens on POSIX and fails at the first read with EISDIR.
int openForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

long readSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(fd, buffer, size);
    // A signal may interrupt read before any byte arrives.
    if (count < 0 && errno == EINTR) continue;
    return static_cast<long>(count);
  }
}

void closeFile(int fd) { ::close(fd); }
