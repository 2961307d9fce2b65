#include "stats/stats_file.hpp"

#include "core/file_error.hpp"

bool statisticsPresent(LineFile& file) {
  const Presence presence = file.check();
  if (presence.state == Presence::State::kUnreadable) {
    throw systemError(presence.error, "cannot read", file.path());
  }
  return presence.present();
}
