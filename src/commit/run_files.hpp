// RunFiles: the program's own files in the working directory as one run sees them. A run
// takes the directory's lock, completes a commit that an earlier run left interrupted, lists
// the directory once (the own files' names are found in that listing, the leftovers of a
// killed run are removed), and holds every file it writes back until its commit puts them in
// place together. A dry run lists the directory the same way and commits nothing: it writes
// nothing, and a file written through it would be put in place as it is closed.
//
// Whoever reads or writes an own file is given the run's RunFiles and binds the file
// through it, so that a written file waits for the commit and a read finds the version the
// run wrote.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commit/own_names.hpp"
#include "commit/pending_writes.hpp"
#include "commit/run_lock.hpp"
#include "files/line_file.hpp"

class RunFiles {
 public:
  enum class Kind { kRun, kDryRun };

  // A run: takes the lock (FileError 11 when another run holds it), completes an interrupted
  // commit, lists the directory, removes the leftovers of a killed run (FileError 13 for an
  // own file's link that may not be followed) and starts the pending writes, journaled in
  // the working directory. A dry run: lists the directory, nothing else.
  explicit RunFiles(Kind kind);
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;

  bool dryRun() const { return !writes_; }

  // The name to open for the own file `upperName` ("YESTERDA.12"): see OwnNames.
  std::string name(std::string_view upperName) const { return names_->find(upperName); }
  // Binds `file` to the own file `upperName` under the name it lies under, with the run's
  // pending writes.
  void bind(LineFile& file, std::string_view upperName) { bindNamed(file, name(upperName)); }
  // Binds `file` to an own file's name as name() gave it.
  void bindNamed(LineFile& file, std::string_view foundName) {
    file.bindOwnFile(foundName, writes_ ? &*writes_ : nullptr);
  }

  // The blocks the run's LineFiles share (see BlockPool).
  BlockPool& blocks() { return blocks_; }

  // For a dry run: says on the console what a run would complete first (see
  // reportInterruptedCommit()).
  void reportInterruptedCommit() const;

  // Steps of the commit (see PendingWrites): what was written so far stays for the commit,
  // or what was written since the last kept step is dropped. Nothing in a dry run.
  void keepStep();
  void dropStep();
  // Puts the files written in place (see PendingWrites::commit()); nothing in a dry run.
  void commit();

 private:
  BlockPool blocks_;
  std::optional<RunLock> lock_;
  std::optional<OwnNames> names_;
  std::optional<PendingWrites> writes_;
};
