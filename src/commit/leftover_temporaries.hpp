// The temporary files of a run killed before it put them in place. They lie beside the
// program's own files in the working directory, or beside the files their links lead to,
// named by the pattern of own_file_names.hpp ("." + the file's name + ".novlst-" and six
// letters or digits), which nothing else makes; they are removed under the run's lock. The same
// look at the working directory refuses an own file's link that someone else made, before the run
// writes anything.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// True for exactly the names the program's temporary files beside its own files have, such
// as ".YESTERDA.12.novlst-a8Xk2Q" (own files: NOVLST.CFG, NOVLST.CNF, YESTERDA.<n>,
// RECORD.<n>, NOVLST.<n>, in any letter case, as ".yesterda.12.novlst-a8Xk2Q"), and those of
// the commit's journal (".NOVLST.JNL.novlst-a8Xk2Q").
bool isLeftoverTemporary(std::string_view name);

// True for the names of the program's own files that a run writes, in any letter case:
// NOVLST.CFG, NOVLST.CNF, YESTERDA.<n>, RECORD.<n>, NOVLST.<n>.
bool isOwnFileName(std::string_view name);

// True for every name of the working directory that the program reads or writes there, in
// any letter case: the own files, the templates (NOVLST.TOP, NOVLST.BOT), the commit's
// journal and the temporary files of a run.
bool isProgramFileName(std::string_view name);

// True for the names of the temporary files a run makes beside a file named `target`: "." +
// `target` + ".novlst-" + six letters or digits.
bool isTemporaryOf(std::string_view name, std::string_view target);

// Removes such files from the working directory, and those of the same pattern beside the
// target of every own file there that is a symbolic link (the templates' links are judged
// too, in any letter case); the caller holds the RunLock. What cannot be removed stays,
// harmless, and a run that cannot write there fails on its own. Throws FileError (13) for
// an own file whose link, or a link it leads to, was made by neither the user running nor
// the owner of the link's directory.
void removeLeftoverTemporaries();
// The same for `names`, the working directory as the caller listed it, and `links`, those of
// them that are symbolic links.
void removeLeftoverTemporaries(const std::vector<std::string>& names,
                               const std::vector<std::string>& links);
