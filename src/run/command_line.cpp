/*
 * Reads the program's arguments into a CommandLine and checks the dates they carry.
 * parseCommandLine answers a lone help or version request itself, and otherwise walks the
 * arguments from left to right, filling the options until the end or the first error. Errors leave
 * through usageError, which prints the reason and sets the exit status, so a caller has to look at
 * exitStatus before it uses the options. The two date parsers share the digit and month-length
 * helpers and differ in field order, year width and the range of years they take.
 */
#include "run/command_line.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "files/console.hpp"
#include "platform/platform.hpp"

namespace {

// The help, with this system's examples put in where "{drive}", "{shell}" and "{yesterday}"
// stand.
constexpr std::string_view kUsage =
    "Usage: novlst [--drive X=DIR]... [--dry-run] [--date YYYY-MM-DD]\n"
    "       novlst --help | --version\n"
    "\n"
    "Writes the new-uploads bulletin NOVLST.<n> of every conference listed in NOVLST.CNF,\n"
    "from the upload listings named by the host's PCBOARD.DAT and conference file.\n"
    "Run it in its own working directory, for example nightly.\n"
    "\n"
    "Options:\n"
    "  --drive X=DIR      take the DOS paths on drive X in the board's files (such as\n"
    "                     X:\\PCB\\PCBOARD.DAT) as lying below the directory DIR, each\n"
    "                     name in any letter case, e.g. --drive C={drive} for a\n"
    "                     board under DOSBox (X:=DIR works too); repeat it for more\n"
    "                     drives\n"
    "  --dry-run          read everything a run reads, show what it finds and which\n"
    "                     files it would write, and write nothing; exit 1 when a listed\n"
    "                     conference would get no bulletin\n"
    "  --date YYYY-MM-DD  take the files uploaded on that day (the time of day still\n"
    "                     comes from the clock); for yesterday in {shell}:\n"
    "                     --date {yesterday}\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Files in the working directory:\n"
    "  NOVLST.CFG   settings (created with defaults when missing)\n"
    "  NOVLST.CNF   conference numbers, one per line (created with \"0\" when missing)\n"
    "  NOVLST.TOP   optional template for the top of each bulletin\n"
    "  NOVLST.BOT   optional template for the bottom of each bulletin\n"
    "  YESTERDA.<n> today's and the previous day's figures of conference <n>\n"
    "  RECORD.<n>   the upload record of conference <n>\n"
    "  NOVLST.<n>   the bulletin of conference <n>\n"
    "  NOVLST.JNL   the renames of a run putting its files in place; one left by a\n"
    "               run cut off there is completed by the next run\n"
    "The host's files are only read. A conference that gets no bulletin is named on\n"
    "standard error with the file and the reason.\n"
    "\n"
    "Exit status:\n"
    "  0      the run is complete: at least one bulletin was written (conferences\n"
    "         skipped beside it are named on standard error), or NOVLST.CNF lists\n"
    "         none; also after --help and --version\n"
    "  1      no bulletin was written although NOVLST.CNF lists conferences (every\n"
    "         one was skipped); with --dry-run: a listed conference would get none\n"
    "  2      usage error; no file was touched\n"
    "  11     another run holds the working directory; nothing was read or written\n"
    "  101    the disk could not take a write (full, over quota, file too large)\n"
    "  106    an invalid number in NOVLST.CFG, NOVLST.CNF or a RECORD.<n>\n"
    "  other  the system's error number for a file that could not be opened, read\n"
    "         or written (2 no such file, 13 permission denied, 21 is a directory)\n";

// The program's name and version, as packages and scripts read them; the banner of a run
// keeps its own title.
constexpr const char* kVersion = "novlst " NOVLST_VERSION "\n";

// Builds the help from a copy of kUsage, since the constant itself cannot be changed. Each field
// is replaced at its first place only, which is enough because kUsage holds each one once. A field
// that is not found leaves the text as it is.
std::string usageText() {
  const platform::HelpExamples examples = platform::helpExamples();
  const std::pair<std::string_view, std::string_view> fields[] = {
      {"{drive}", examples.driveDirectory},
      {"{shell}", examples.shell},
      {"{yesterday}", examples.yesterday},
  };
  std::string text(kUsage);
  for (const auto& [field, value] : fields) {
    const std::size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, field.size(), value);
  }
  return text;
}

// Prints the message at once and returns a fresh CommandLine, so options read before the error do
// not reach the caller.
CommandLine usageError(const std::string& message) {
  console::sayError("novlst: " + message + " (try novlst --help)\n");
  CommandLine line;
  line.exitStatus = 2;
  return line;
}

// A century year is a leap year only when 400 divides it: 2000 and 2024 are leap years, 1900 and
// 2023 are not.
bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, because it indexes the table; both parsers test it before they call
// this. February of a leap year bypasses the table's 28.
int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

// The value of `digits` decimal digits at `text`, or -1.
int digitsValue(std::string_view text) {
  // Empty text would give 0 rather than -1, but the parsers pass slices of two or four characters,
  // so the value also stays at 9999 or below and cannot overflow. A sign or a space is no digit
  // and gives -1.
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<CalendarDate> parseCalendarDate(std::string_view text) {
  // The exact length comes first: it keeps the two index reads and the slices below inside the
  // text, and it refuses fields without their leading zero, such as "2026-1-01" with nine
  // characters.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  CalendarDate date;
  date.year = digitsValue(text.substr(0, 4));
  date.month = digitsValue(text.substr(5, 2));
  date.day = digitsValue(text.substr(8, 2));
  // A field that is not all digits arrives as -1 and fails the same lower bounds as 0, so it needs
  // no test of its own.
  if (date.year < 1 || date.month < 1 || date.month > 12) return std::nullopt;
  if (date.day < 1 || date.day > daysInMonth(date.year, date.month)) return std::nullopt;
  return date;
}

std::optional<CalendarDate> parseRunDate(std::string_view text) {
  if (text.size() != 8 || text[2] != '-' || text[5] != '-') return std::nullopt;
  CalendarDate date;
  date.month = digitsValue(text.substr(0, 2));
  date.day = digitsValue(text.substr(3, 2));
  const int year = digitsValue(text.substr(6, 2));
  // The year needs its own test for -1, as 00 is a valid year here. Without it "03-05-9x" would
  // become 2000 - 1 = 1999 and pass as a real day.
  if (year < 0 || date.month < 1 || date.month > 12) return std::nullopt;
  // The century has to be settled before the day is checked, because the length of February
  // depends on the full year: "02-29-00" is accepted since 2000 is a leap year.
  date.year = year >= 80 ? 1900 + year : 2000 + year;
  if (date.day < 1 || date.day > daysInMonth(date.year, date.month)) return std::nullopt;
  return date;
}

// The first field that differs decides, from year to day. Equal dates give false in both
// directions.
bool isBefore(const CalendarDate& earlier, const CalendarDate& later) {
  if (earlier.year != later.year) return earlier.year < later.year;
  if (earlier.month != later.month) return earlier.month < later.month;
  return earlier.day < later.day;
}

// Stops at the first argument it cannot take. When --date is repeated the last one wins, as each
// valid value overwrites the one before.
CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  // Help and version are answered only as the sole argument. Beside others the same words reach
  // the loop below, which makes them a usage error.
  if (argc == 2) {
    const std::string_view only = argv[1];
    if (only == "--help" || only == "-h" || platform::isSystemHelpSwitch(only)) {
      (void)platform::writeConsole(platform::standardOutput(), usageText());
      line.exitStatus = 0;
      return line;
    }
    if (only == "--version") {
      (void)platform::writeConsole(platform::standardOutput(), kVersion);
      line.exitStatus = 0;
      return line;
    }
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // An option's value follows it as the next argument or after "=".
    auto valueOf = [&](std::string_view option) -> std::optional<std::string_view> {
      // The argument must be longer than the option, so that the character after the option's name
      // exists. "--date=" therefore yields an empty value, not a missing one, and is refused later
      // as an invalid date.
      if (argument.size() > option.size() && argument.substr(0, option.size()) == option &&
          argument[option.size()] == '=') {
        return argument.substr(option.size() + 1);
      }
      // Moves the loop's own index past the value, so the next round does not read it as an
      // argument; a branch may therefore call this only once. Whatever follows is taken: in
      // "--date --dry-run" the value is "--dry-run". An option in last place has no value.
      if (argument == option && i + 1 < argc) return std::string_view(argv[++i]);
      return std::nullopt;
    };
    if (argument == "--dry-run") {
      line.options.dryRun = true;
    } else if (argument == "--date" || argument.rfind("--date=", 0) == 0) {
      const std::optional<std::string_view> value = valueOf("--date");
      if (!value) return usageError("--date needs a date, YYYY-MM-DD");
      line.options.runDate = parseCalendarDate(*value);
      if (!line.options.runDate) {
        return usageError("invalid date '" + std::string(*value) + "' for --date (YYYY-MM-DD)");
      }
    } else if (argument == "--drive" || argument.rfind("--drive=", 0) == 0) {
      const std::optional<std::string_view> value = valueOf("--drive");
      if (!value) return usageError("--drive needs X=DIR, a drive letter and a directory");
      std::string error;
      if (!line.options.drives.addMapping(*value, error)) {
        return usageError("invalid --drive " + std::string(*value) + ": " + error);
      }
    } else if (argument == "--help" || argument == "-h" || argument == "--version" ||
               platform::isSystemHelpSwitch(argument)) {
      // A lone switch has already returned above, so this is reached only when other arguments
      // stand beside it.
      return usageError(std::string(argument) + " stands alone");
    } else {
      return usageError("unexpected argument '" + std::string(argument) + "'");
    }
  }
  return line;
}
