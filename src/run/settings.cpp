#include "run/settings.hpp"

#include <string>

#include "commit/own_file.hpp"
#include "commit/own_names.hpp"
#include "files/console.hpp"
#include "files/file_error.hpp"
#include "files/line_file.hpp"

namespace {

constexpr const char* kReadingLabel = "Reading novlst.cfg                       ";
constexpr const char* kRuleLine =
    " ----------------------------------------------------------------------------";

void createSettingsFile(LineFile& file, const Settings& defaults) {
  file.openWrite();
  file.writeLine(defaults.hostMainPath);
  file.writeLine(defaults.fileColour);
  file.writeLine(defaults.nukeColour);
  file.writeLine(defaults.colour1);
  file.writeLine(defaults.colour2);
  file.writeNumber(defaults.headerHeight);
  file.writeLine();
  file.writeLine(kRuleLine);
  file.writeLine(" Line 1: The path AND file name of PCBOARD.DAT");
  file.writeLine(" Line 2: Color of the files in the bulletin");
  file.writeLine(" Line 3: Color of the COLORNUKE files.. nuked");
  file.writeLine(" Line 4: Color 1  (border/header/footer/text)");
  file.writeLine(" Line 5: Color 2  (stats/t4f)");
  file.writeLine(" Line 6: The heigth of the header to your ul dir");
  file.writeLine(kRuleLine);
  file.writeLine(" Only lines 1 to 6 are read; edit them, the rest is help text.");
  file.writeLine(kRuleLine);
  file.close();
}

}  // namespace

Settings loadOrCreateSettings(bool dryRun) {
  Settings settings;
  LineFile file;
  file.bindOwnFile(ownFileName(kSettingsFileName));
  if (presentOrMissing(file, kReadingLabel)) {
    console::say(8, kReadingLabel);
    file.openRead();
    settings.hostMainPath = file.readLine();
    settings.fileColour = file.readLine();
    settings.nukeColour = file.readLine();
    settings.colour1 = file.readLine();
    settings.colour2 = file.readLine();
    const std::int32_t headerHeight = file.readNumber();
    // Stored in 8 bits: a value outside them would be taken as another height (300 as 44).
    if (headerHeight < 0 || headerHeight > 255) {
      throw FileError(FileError::kInvalidNumber,
                      "header height " + std::to_string(headerHeight) + " on line " +
                          std::to_string(file.numberLine()) + " of",
                      file.path(), "must be 0 to 255");
    }
    settings.headerHeight = static_cast<std::uint8_t>(headerHeight);
    console::sayLine(7, "DONE.");
    file.close();
  } else if (dryRun) {
    console::sayLine(7, "NOVLST.CFG is missing: the defaults are used; a run creates it.");
  } else {
    console::say(8, "Creating novlst.cfg                      ");
    createSettingsFile(file, settings);
    console::sayLine(7, "DONE.");
  }
  return settings;
}
