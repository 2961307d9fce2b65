// PendingVersions: where a LineFile bound to one of the program's own files hands the file it
// has written whole, instead of renaming it into place at once, and where reading that own
// file finds the new version until it is put in place. The run's pending writes are one; a
// LineFile given none puts what it wrote in place as it is closed.
#pragma once

#include <string>

#include "platform/platform.hpp"

class PendingVersions {
 public:
  PendingVersions() = default;
  PendingVersions(const PendingVersions&) = delete;
  PendingVersions& operator=(const PendingVersions&) = delete;

  // Called with the handle of the written temporary file `temporary` before it is closed, so
  // that its data can be made durable before it is put in place. Returns 0, or the system's
  // code (the file must then be dropped). `shownPath` names the file in an error.
  virtual int noteWritten(platform::FileHandle file, const std::string& temporary,
                          const std::string& shownPath) = 0;
  // Takes over the finished, closed temporary file `temporary` as the new version of
  // `target` (the path after links, as platform::findWriteTarget gives it).
  virtual void add(const std::string& target, const std::string& temporary,
                   const std::string& shownPath) = 0;
  // The temporary file that holds the pending version of `target`, or nullptr; the text
  // stays until the next find().
  virtual const std::string* find(const std::string& target) const = 0;
  // True when no version is pending.
  virtual bool empty() const = 0;
  // What the process is, read once for all the files written for it.
  virtual const platform::ProcessIdentity& identity() const = 0;

 protected:
  ~PendingVersions() = default;
};
