// The probe of the program's own settings and list files, which a run creates when they are
// missing. "Missing" means that nothing by that name exists: a file that exists but cannot be
// read is never created over, so a sysop's list is never replaced by the default.
#pragma once

#include <string_view>

#include "files/line_file.hpp"

// Gives true when the bound file is present, false when it is missing. Throws FileError with
// the system's code when it exists but cannot be read (13 without permission, 21 for a
// directory, 22 for a device or a pipe), after showing `readingLabel` in colour 8: the
// console line a read of the file begins with, which stands before a read's error.
bool presentOrMissing(LineFile& file, std::string_view readingLabel);
