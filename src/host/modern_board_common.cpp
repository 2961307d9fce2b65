// The parts of the modern host's reader that need neither TOML nor SQLite: which setting names
// such a board, where its paths lead, and the query of the day's rows.
#include <string>

#include "host/modern_board.hpp"
#include "platform/platform.hpp"
#include "text/path_parts.hpp"

bool namesModernBoard(std::string_view hostMainPath) {
  const std::string_view path = wholePath(hostMainPath);
  constexpr std::string_view kExtension = ".toml";
  if (path.size() < kExtension.size()) return false;
  const std::string_view end = path.substr(path.size() - kExtension.size());
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    char c = end[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kExtension[i]) return false;
  }
  return true;
}

namespace modern_board {

std::string underRoot(std::string_view root, std::string_view path) {
  if (platform::absoluteRootLength(path) > 0 || root.empty()) return std::string(path);
  return std::string(root) + std::string(path);
}

std::string fileBaseOf(std::string_view metadataPath) {
  const std::string_view directory = directoryPart(metadataPath);
  std::string_view name = namePart(metadataPath);
  // The extension is what follows the name's last dot; a name that begins with its only dot
  // has none.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  std::string base(directory);
  base += ".icy";
  base += platform::pathSeparator();
  base += name;
  base += ".db";
  return base;
}

std::string dayQuery(std::string_view isoDay) {
  // The day's first and last instants are the local midnights at either end of it, as SQLite
  // turns a local time into UTC (the system's time zone, TZ honoured); a row is of the day
  // when its upload time in milliseconds lies between them. The rows come in the order of
  // their primary key, which is how the board lists them.
  const std::string day(isoDay);
  return "SELECT name, size, attribute FROM files WHERE date >= strftime('%s', '" + day +
         "', 'utc') * 1000 AND date < strftime('%s', '" + day +
         "', '+1 day', 'utc') * 1000 ORDER BY id;";
}

}  // namespace modern_board
