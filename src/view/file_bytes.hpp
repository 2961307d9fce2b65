// Whole-file reads of raw bytes for the viewer. A file that cannot be read is reported to the
// caller, never thrown: the viewer names it and goes on with the next one.
#pragma once

#include <string>

// Reads all of `path` ("-": standard input, which is left open) into `bytes`, in large
// blocks. Returns 0 on success, otherwise the errno of the failing open or read (a directory
// gives EISDIR); `bytes` then holds nothing useful.
int readFileBytes(const std::string& path, std::string& bytes);
