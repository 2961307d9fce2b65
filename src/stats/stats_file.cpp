#include "stats/stats_file.hpp"

#include <cstring>

#include "files/file_error.hpp"

bool statisticsPresent(LineFile& file) {
  const Presence presence = file.check();
  if (presence.state == Presence::State::kUnreadable) {
    throw systemError(presence.error, "cannot read", file.path());
  }
  return presence.present();
}

void StatsLines::add(std::string_view line) {
  if (size_ + line.size() + 2 > data_.size()) return;
  std::memcpy(data_.data() + size_, line.data(), line.size());
  size_ += line.size();
  data_[size_++] = '\r';
  data_[size_++] = '\n';
}

bool writeUnlessHeld(LineFile& file, const StatsLines& lines) {
  // What the reading found is compared byte for byte: a file with other line ends, more
  // lines or a Ctrl-Z reads as the same figures but is rewritten as a run writes it.
  const bool held = file.holdsExactly(lines.bytes());
  file.close();
  if (held) return true;
  file.openWrite();
  file.writeText(lines.bytes());
  file.close();
  return false;
}
