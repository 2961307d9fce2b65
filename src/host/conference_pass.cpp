/*
 * Turns a conference number into a name and listing path, then starts the listing scan. Each
 * failed check returns before the pass state is changed or the scan begins.
 */
#include "host/conference_pass.hpp"

#include "core/console.hpp"
#include "core/numbers.hpp"
#include "host/listing_scan.hpp"

namespace {

constexpr std::int32_t kHighestConference = 32767;

}  // namespace

void runConferencePass(RunContext& run) {
  PassState& pass = run.pass;
  // Tested before the lookup, which therefore sees only 0 to 32767; -1 or 32768 ends here.
  if (pass.conference < 0 || pass.conference > kHighestConference) {
    console::sayLine(7, "Error! (Conference number " + numberText(pass.conference) +
                            " out of range)");
    return;
  }
  const HostFiles::Conference found = run.host.lookUp(pass.conference, run.settings.hostMainPath);
  switch (found.outcome) {
    case HostFiles::Outcome::kNoMainFile:
      console::sayLine(7, "Error (Cant find PCBOARD.DAT)");
      return;
    case HostFiles::Outcome::kNoConferenceFile:
      return;  // silent: the host's own tools report a broken installation
    case HostFiles::Outcome::kNotExisting:
      console::sayLine(7, "Error! (Conference dont exist)");
      return;
    case HostFiles::Outcome::kFound:
      break;
  }
  // pass refers into run, and scanListing() is handed only run, so the lookup's results are stored
  // before that call.
  pass.conferenceName = found.name;
  pass.listingPath = found.listingPath;
  console::say(8, "Reading ");
  console::sayLine(7, pass.conferenceName);
  scanListing(run);
}
