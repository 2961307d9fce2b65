#include "commit/run_files.hpp"

#include <vector>

#include "commit/interrupted_commit.hpp"
#include "commit/leftover_temporaries.hpp"
#include "platform/platform.hpp"

RunFiles::RunFiles(Kind kind) {
  // A dry run writes nothing: it needs neither the lock nor a commit.
  if (kind == Kind::kDryRun) {
    names_.emplace();
    return;
  }
  lock_.emplace();
  // What a run cut off in its commit left lands first: its temporary files are no leftovers.
  completeInterruptedCommit();
  // A run lists the directory once, under its lock: the litter of a killed run goes, and the
  // own files are found among the names (its temporary files are never own files).
  std::vector<std::string> listing;
  std::vector<std::string> links;
  if (platform::listDirectory(".", listing, &links) != 0) {
    listing.clear();
    links.clear();
  }
  removeLeftoverTemporaries(listing, links);
  names_.emplace(listing);
  writes_.emplace(kJournalName);
}

void RunFiles::reportInterruptedCommit() const { ::reportInterruptedCommit(); }

void RunFiles::keepStep() {
  if (writes_) writes_->keepStep();
}

void RunFiles::dropStep() {
  if (writes_) writes_->dropStep();
}

void RunFiles::commit() {
  if (writes_) writes_->commit();
}
