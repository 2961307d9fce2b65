// PendingWrites: the files a run has written whole but not yet put in place. A LineFile bound
// to an own file with it hands its temporary file over here as it finishes writing a regular
// file, instead of renaming it, and reading such a path with a pending version reads that
// version.
// commit() puts them in place together: data and journal flushed, then renamed in order,
// then directories flushed, then the journal removed, so that a run killed before the commit
// has changed no file and one killed during it leaves a journal that the next run completes.
// Files are added in steps (a conference's files); a failed step's files can be dropped
// whole, leaving the versions of the steps before it standing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/pending_versions.hpp"
#include "platform/platform.hpp"

class PendingWrites final : public PendingVersions {
 public:
  // With a `journalPath`, commit() journals its renames there (see commit()); without one,
  // it renames unjournaled.
  explicit PendingWrites(std::string journalPath = {});
  PendingWrites(const PendingWrites&) = delete;
  PendingWrites& operator=(const PendingWrites&) = delete;
  // Removes the temporary files of what was not committed.
  ~PendingWrites();

  // Called with the handle of the written temporary file `temporary` before it is closed, so
  // that commit() can make its data durable. Returns 0, or the system's code (the file must
  // then be dropped). `shownPath` names the file in an error.
  int noteWritten(platform::FileHandle file, const std::string& temporary,
                  const std::string& shownPath) override;
  // Takes over the finished, closed temporary file `temporary` as the new version of
  // `target` (the path after links, as platform::findWriteTarget gives it). A version already
  // pending for `target` gives way: the later one stands, in its later place. The earlier
  // one's file is kept while the step that superseded it may still be dropped.
  void add(const std::string& target, const std::string& temporary,
           const std::string& shownPath) override;
  // The temporary file that holds the pending version of `target`, or nullptr; the text
  // stays until the next find().
  const std::string* find(const std::string& target) const override;
  bool empty() const override { return current_.empty(); }
  // What the process was when the set was made: the run's user, after a root run became the
  // board's.
  const platform::ProcessIdentity& identity() const override { return identity_; }

  // Ends a step: what was added so far is kept for the commit whatever a later step does.
  void keepStep();
  // Drops what was added since the last keepStep() (or since the start): its files are
  // removed, and the versions it superseded stand again.
  void dropStep();

  // Puts every pending file in place in the order they were added. First every target is
  // made sure of (platform::holdForReplacing): one that another program holds so that it
  // cannot be replaced fails the commit with 13, naming it, before anything is put in place
  // or journaled, and no file is put in place. With a journal: the
  // journal of the renames is written beside the files it names, and it and the data of all
  // files are flushed to disk first (after a failure there no file is put in place, and no
  // journal is left); then the journal is put in place and its directory flushed; then each
  // file is renamed over its target; then each directory that got a file is flushed once;
  // then the journal is removed. A failed rename or directory flush leaves the journal, and
  // the temporary files of the renames not made, for the next run to complete. Without a
  // journal a failed rename drops the files after it. Throws FileError when a step fails.
  // Nothing is pending afterwards.
  void commit();

 private:
  // A written file, its paths kept in `texts_`: a run of thousands of conferences holds
  // thousands of them until the commit.
  struct Entry {
    const char* paths = nullptr;  // the target, the temporary and the shown path, in a row
    std::uint16_t targetSize = 0;
    std::uint16_t temporarySize = 0;
    std::uint16_t shownSize = 0;
    bool superseded = false;   // a later version of the target stands
    bool fileRemoved = false;  // its temporary file is gone (superseded within its step)
    std::string_view target() const { return {paths, targetSize}; }
    std::string_view temporary() const { return {paths + targetSize, temporarySize}; }
    std::string_view shownPath() const { return {paths + targetSize + temporarySize, shownSize}; }
  };
  // Room for paths that never moves, so that entries and the lookup can point into it.
  class PathTexts {
   public:
    // Copies `a`, `b` and `c` in a row and gives where they start.
    const char* keep(std::string_view a, std::string_view b, std::string_view c);

   private:
    static constexpr std::size_t kChunk = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::size_t used_ = kChunk;  // in the last chunk
    std::size_t size_ = kChunk;  // of the last chunk
  };
  void removeFileOf(Entry& entry);
  void dropFrom(std::size_t first);  // removes the temporary files from entry `first` on
  void forgetAll();                  // forgets every entry, leaving its file
  // Writes the journal of the renames to a temporary file beside it and notes it for the
  // flush; gives the temporary's path. Throws FileError.
  std::string writeJournal(const std::vector<std::size_t>& renames);

  std::string journalPath_;
  platform::ProcessIdentity identity_;
  PathTexts texts_;
  std::vector<Entry> entries_;                                 // in the order they were added
  std::unordered_map<std::string_view, std::size_t> current_;  // target -> its standing entry
  mutable std::string found_;                                  // what find() gave last
  std::size_t kept_ = 0;                                       // entries before it are kept
  std::vector<std::size_t> supersededKept_;  // kept entries superseded in the current step
  platform::DiskFlush flush_;
};
