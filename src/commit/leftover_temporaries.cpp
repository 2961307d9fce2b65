#include "commit/leftover_temporaries.hpp"

#include <string>
#include <vector>

#include "commit/interrupted_commit.hpp"
#include "commit/own_names.hpp"
#include "files/file_error.hpp"
#include "platform/own_file_names.hpp"
#include "platform/platform.hpp"
#include "text/host_format.hpp"
#include "text/path_parts.hpp"

namespace {

namespace names = own_file_names;
constexpr std::size_t kMaxConferenceDigits = host_format::kConferenceDigits;

// "YESTERDA.12": a stem of the statistics and bulletin files, in any letter case, and a
// conference number.
bool isConferenceFile(std::string_view name) {
  for (const std::string_view stem : names::kConferenceStems) {
    if (!sameOwnName(name.substr(0, stem.size()), stem)) continue;
    const std::string_view number = name.substr(stem.size());
    if (number.empty() || number.size() > kMaxConferenceDigits) return false;
    for (const char c : number) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  }
  return false;
}

bool isOwnFile(std::string_view name) {
  return sameOwnName(name, names::kSettings) || sameOwnName(name, names::kList) ||
         isConferenceFile(name);
}

// Whether `name` is one of the files a run reads or writes in the working directory, in any
// letter case: the templates too, which are read only.
bool isReadOrWrittenOwnFile(std::string_view name) {
  return isOwnFile(name) || sameOwnName(name, names::kTopTemplate) ||
         sameOwnName(name, names::kBottomTemplate);
}

// Removes the temporaries of a linked own file's target, wherever the link leads.
void removeTemporariesBeside(const platform::WriteTarget& target) {
  // A device or a pipe is written in place and has none.
  if (target.descriptor || (target.exists && target.facts.kind != platform::Kind::kRegular)) {
    return;
  }
  const std::string directory(directoryPart(target.path));
  const std::string_view name = namePart(target.path);
  std::vector<std::string> names;
  if (platform::listDirectory(directory.empty() ? "." : directory, names) != 0) return;
  for (const std::string& entry : names) {
    if (isTemporaryOf(entry, name)) (void)platform::removeFile(directory + entry);
  }
}

}  // namespace

bool isLeftoverTemporary(std::string_view name) {
  const std::string_view target = names::temporaryTarget(name);
  // The journal's own temporary file is left when a run is killed as it writes it.
  return !target.empty() && (isOwnFile(target) || target == kJournalName);
}

bool isOwnFileName(std::string_view name) { return isOwnFile(name); }

bool isProgramFileName(std::string_view name) {
  return isReadOrWrittenOwnFile(name) || isLeftoverTemporary(name) || name == kJournalName;
}

bool isTemporaryOf(std::string_view name, std::string_view target) {
  return !target.empty() && names::temporaryTarget(name) == target;
}

void removeLeftoverTemporaries() {
  std::vector<std::string> names;
  std::vector<std::string> links;
  if (platform::listDirectory(".", names, &links) != 0) return;
  removeLeftoverTemporaries(names, links);
}

void removeLeftoverTemporaries(const std::vector<std::string>& names,
                               const std::vector<std::string>& links) {
  for (const std::string& name : names) {
    if (isLeftoverTemporary(name)) (void)platform::removeFile(name);
  }
  // An own file that is a link is judged here, before anything is written, by the walk
  // that every open of it takes; the temporaries of a trusted one lie beside its target.
  // A template is only read: no run writes beside its target, so nothing there is litter.
  for (const std::string& link : links) {
    if (!isReadOrWrittenOwnFile(link)) continue;
    const platform::WriteTarget target = platform::findWriteTarget(link);
    if (target.untrustedLink) throw untrustedLinkError(link, target.path, target.linkOwner);
    if (isOwnFile(link)) removeTemporariesBeside(target);
  }
}
