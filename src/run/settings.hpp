// Settings: the six values of NOVLST.CFG, read once at the start of the run, or created with
// their defaults and a help block when the file is missing. Read whole: lines 1 to 5 as
// texts, the header height as a number from line 6 (or the next line holding anything).
#pragma once

class WriteCheck;

#include <cstdint>

#include "commit/run_files.hpp"
#include "platform/own_file_names.hpp"
#include "text/short_text.hpp"

struct Settings {
  ShortText hostMainPath = "C:\\PCB\\PCBOARD.DAT";  // the host's PCBOARD.DAT
  ShortText fileColour = "@X08";  // in front of each name line and after each nuked name
  ShortText nukeColour = "@X0F";  // in front of each nuked name
  ShortText colour1 = "@X08";     // border, header, footer and label text
  ShortText colour2 = "@X07";     // values in the footer, title line
  std::uint8_t headerHeight = 5;  // listing lines skipped before entries are looked for
};

inline constexpr const char* kSettingsFileName = own_file_names::kSettings;

// Reads NOVLST.CFG in the current directory, or creates it with the defaults, showing the
// "Reading novlst.cfg" / "Creating novlst.cfg" line; a dry run takes the defaults of a
// missing file without creating it, and has `writeCheck` check that a run could create it.
// A UTF-8 byte-order mark at its start is skipped. Warns
// on standard error of a colour setting that is no "@X" code and of text after the header
// height, and says where a created file was made. Throws FileError: 106 for a header height
// that is not a number or lies outside 0 to 255, or for a file saved as UTF-16, the
// system's code when the file exists but cannot be read, or cannot be created.
Settings loadOrCreateSettings(RunFiles& files, bool dryRun = false,
                              WriteCheck* writeCheck = nullptr);
