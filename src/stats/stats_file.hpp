// The probe of a statistics file before it is read: figures that exist are never replaced
// unread, so an existing file that cannot be read ends the run instead of counting as none.
#pragma once

#include "core/line_file.hpp"

// Gives true when the bound file is present and false when nothing readable as statistics is
// there: no file, or no regular file (a device reads as no figures and is written in place).
// Throws FileError "cannot read" with the system's code (13 without permission) when a file
// exists that cannot be opened for reading.
bool statisticsPresent(LineFile& file);
