#include "run/settings.hpp"

#include <string>

#include "commit/own_file.hpp"
#include "commit/run_files.hpp"
#include "files/console.hpp"
#include "files/file_error.hpp"
#include "files/line_file.hpp"
#include "platform/platform.hpp"
#include "run/skip_report.hpp"
#include "run/write_check.hpp"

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

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A colour setting is copied into every bulletin as it stands: a mistyped code reaches the
// callers as text ("X0F" in front of a name). Empty is a choice: no colour there.
bool isColourCode(std::string_view text) {
  return text.empty() || (text.size() == 4 && text[0] == '@' && text[1] == 'X' &&
                          isHexDigit(text[2]) && isHexDigit(text[3]));
}

// The warnings about what the run goes on with although the sysop likely meant otherwise;
// said once the settings are read.
void warnOfSettings(const std::string& path, const Settings& settings, std::string_view afterHeight,
                    std::int64_t heightLine) {
  const ShortText* colours[] = {&settings.fileColour, &settings.nukeColour, &settings.colour1,
                                &settings.colour2};
  int line = 2;
  for (const ShortText* colour : colours) {
    if (!isColourCode(colour->view())) {
      reportNote("line " + std::to_string(line) + " of " + path + ": \"" + colour->str() +
                 "\" is no colour code (@X and two hexadecimal digits); the bulletins show it "
                 "as it stands");
    }
    ++line;
  }
  if (!afterHeight.empty()) {
    reportNote("line " + std::to_string(heightLine) + " of " + path + ": \"" +
               std::string(afterHeight) + "\" after the number is ignored");
  }
}

// A first run in the wrong directory must not pass unnoticed: the file lands where the run
// stands, naming a PCBOARD.DAT the sysop's board may not have.
void noteCreatedSettings(const std::string& name, const Settings& defaults) {
  std::string directory;
  if (platform::absolutePath(".", directory) != 0) directory.assign(1, '.');
  reportNote("created " + name + " in " + directory + " with default settings: line 1 names " +
             defaults.hostMainPath.str() + "; edit it to name your board's PCBOARD.DAT");
}

// Setting 6 is the first item from line 6 on: a line 6 that was emptied takes the number
// from a later line, and the error names that line.
std::int32_t readHeaderHeight(LineFile& file) {
  try {
    return file.readNumber();
  } catch (const FileError& error) {
    if (error.code() != FileError::kInvalidNumber) throw;
    throw FileError(error.code(), error.action(), error.path(),
                    "read as setting 6, the header height, which line 6 should hold");
  }
}

}  // namespace

Settings loadOrCreateSettings(RunFiles& files, bool dryRun, WriteCheck* writeCheck) {
  Settings settings;
  LineFile file(&files.blocks());
  files.bind(file, kSettingsFileName);
  if (presentOrMissing(file, kReadingLabel)) {
    console::say(8, kReadingLabel);
    file.openRead();
    if (!file.beginText()) throw utf16FileError(file.path());
    settings.hostMainPath = file.readLine();
    settings.fileColour = file.readLine();
    settings.nukeColour = file.readLine();
    settings.colour1 = file.readLine();
    settings.colour2 = file.readLine();
    const std::int32_t headerHeight = readHeaderHeight(file);
    const std::string afterHeight(file.textAfterNumber());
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
    warnOfSettings(file.path(), settings, afterHeight, file.numberLine());
  } else if (dryRun) {
    console::sayLine(7, "NOVLST.CFG is missing: the defaults are used; a run creates it.");
    if (writeCheck) writeCheck->check(file.path());
  } else {
    console::say(8, "Creating novlst.cfg                      ");
    createSettingsFile(file, settings);
    console::sayLine(7, "DONE.");
    noteCreatedSettings(file.path(), settings);
  }
  return settings;
}
