// PendingWrites: the files a run has written whole but not yet put in place. While one is
// active, a LineFile that finishes writing a regular file hands its temporary file over here
// instead of renaming it, and reading a path with a pending version reads that version.
// commit() puts them in place together: data flushed, then renamed in order, then directories
// flushed, so that a run killed before the commit has changed no file.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/platform.hpp"

class PendingWrites {
 public:
  // Becomes the active set of the process. At most one is active at a time: the run's.
  PendingWrites();
  PendingWrites(const PendingWrites&) = delete;
  PendingWrites& operator=(const PendingWrites&) = delete;
  // Removes the temporary files of what was not committed and stops being the active set.
  ~PendingWrites();

  // The active set, or nullptr when there is none: a LineFile written then puts its file in
  // place as it is closed.
  static PendingWrites* active();

  // Called with the handle of the written temporary file `temporary` before it is closed, so
  // that commit() can make its data durable. Returns 0, or the system's code (the file must
  // then be dropped). `shownPath` names the file in an error.
  int noteWritten(platform::FileHandle file, const std::string& temporary,
                  const std::string& shownPath);
  // Takes over the finished, closed temporary file `temporary` as the new version of
  // `target` (the path after links, as platform::findWriteTarget gives it). A version already
  // pending for `target` is removed: the later one stands, in its later place.
  void add(const std::string& target, const std::string& temporary, const std::string& shownPath);
  // The temporary file that holds the pending version of `target`, or nullptr.
  const std::string* find(const std::string& target) const;
  bool empty() const { return current_.empty(); }

  // Puts every pending file in place in the order they were added: the data of all of them
  // flushed to disk first, then each renamed over its target, then each directory that got a
  // file flushed once. Throws FileError when a step fails: after a failed data flush no file
  // is put in place; after a failed rename the files before it are in place and the rest are
  // dropped; a failed directory flush comes after every rename. Nothing is pending afterwards
  // and no temporary file of the run is left.
  void commit();

 private:
  struct Entry {
    std::string target;
    std::string temporary;
    std::string shownPath;
    bool superseded = false;  // a later version of the target stands; its file is removed
  };
  void dropFrom(std::size_t first);  // removes the temporary files from entry `first` on

  std::vector<Entry> entries_;                            // in the order they were added
  std::unordered_map<std::string, std::size_t> current_;  // target -> its standing entry
  platform::DiskFlush flush_;
};
