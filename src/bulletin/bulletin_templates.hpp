// BulletinTemplates: the top and bottom templates of a run's bulletins, NOVLST.TOP and
// NOVLST.BOT, looked for once per run. The run holds its working directory locked and never
// writes them, so every bulletin of the run gets the same lines; a template too long to keep
// is read again for each bulletin instead, as it stands then.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "commit/run_files.hpp"
#include "files/line_file.hpp"
#include "text/short_text.hpp"

class BulletinTemplates {
 public:
  // Lines kept of one template at most (about 1 MiB).
  static constexpr std::size_t kMaxKeptLines = 4096;

  // The templates among the run's `files`.
  explicit BulletinTemplates(RunFiles& files) : files_(&files) {}

  // Calls use(line) for each line of the template `name` (a file of the working directory,
  // in any letter case: see OwnNames), in order, and returns true; false, with no call,
  // when it is missing. The first call for a name looks for the file and keeps its lines;
  // later calls give the same answer without looking at it again. Throws FileError when a
  // present template cannot be read.
  template <typename Use>
  bool forEachLine(const std::string& name, Use&& use);
  // The name the template `name` was found under ("novlst.top"), or "" when it is missing.
  const std::string& foundAs(const std::string& name);

 private:
  struct Template {
    std::string name;
    std::string path;  // the name it lies under
    bool present = false;
    bool kept = false;  // the lines are kept; else the file is read at each call
    std::vector<ShortText> lines;
  };
  Template& lookUp(const std::string& name);

  RunFiles* files_;
  std::vector<Template> templates_;
};

template <typename Use>
bool BulletinTemplates::forEachLine(const std::string& name, Use&& use) {
  const Template& found = lookUp(name);
  if (!found.present) return false;
  if (found.kept) {
    for (const ShortText& line : found.lines) use(line);
    return true;
  }
  LineFile source(&files_->blocks());
  files_->bindNamed(source, found.path);
  if (!source.probe()) return false;
  source.openRead();
  while (!source.atEnd()) use(source.readLine());
  source.close();
  return true;
}
