// The temporary files of a run killed before it put them in place. They lie beside the
// program's own files in the working directory, named "." + the file's name + ".novlst-" and
// six letters or digits, which nothing else makes; they are removed under the run's lock.
#pragma once

#include <string_view>

// True for exactly the names the program's temporary files beside its own files have, such
// as ".YESTERDA.12.novlst-a8Xk2Q" (own files: NOVLST.CFG, NOVLST.CNF, YESTERDA.<n>,
// RECORD.<n>, NOVLST.<n>, in any letter case, as ".yesterda.12.novlst-a8Xk2Q").
bool isLeftoverTemporary(std::string_view name);

// Removes such files from the working directory; the caller holds the RunLock. Never fails:
// what cannot be removed stays, harmless, and a run that cannot write there fails on its own.
void removeLeftoverTemporaries();
