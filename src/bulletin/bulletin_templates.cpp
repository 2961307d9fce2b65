/*
 * Finds a template's entry by a linear search of templates_, or adds one, missing files included,
 * filled from a single read.
 */
#include "bulletin/bulletin_templates.hpp"

BulletinTemplates::Template& BulletinTemplates::lookUp(const std::string& name) {
  for (Template& known : templates_) {
    if (known.name == name) return known;
  }
  // Growing the vector can move its entries, so looking up a new name invalidates references
  // returned earlier.
  Template& found = templates_.emplace_back();
  found.name = name;
  found.path = files_->name(name);
  LineFile source(&files_->blocks());
  files_->bindNamed(source, found.path);
  found.present = source.probe();
  if (!found.present) return found;
  source.openRead();
  while (!source.atEnd() && found.lines.size() < kMaxKeptLines) {
    found.lines.push_back(source.readLine());
  }
  // False when the line limit ended the loop first; the partial lines are then dropped.
  found.kept = source.atEnd();
  source.close();
  if (!found.kept) {
    found.lines.clear();
    found.lines.shrink_to_fit();
  }
  return found;
}

const std::string& BulletinTemplates::foundAs(const std::string& name) {
  static const std::string kMissing;
  const Template& found = lookUp(name);
  return found.present ? found.path : kMissing;
}
