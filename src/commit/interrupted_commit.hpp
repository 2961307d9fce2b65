// The commit of a run that was cut off among its renames (killed, a power cut, a rename that
// failed), as its journal NOVLST.JNL in the working directory tells it. A run completes it
// under its lock before it reads anything else, so that every file of that run lands; a dry
// run reports it and leaves it. A journal that someone else could have planted, or one that
// names any file but the program's own and their temporary files, is refused and left.
#pragma once

#include "platform/own_file_names.hpp"

inline constexpr const char* kJournalName = own_file_names::kJournal;

// Completes the journal's renames in order (one whose temporary file is gone was made
// already, as is a temporary file named a second time), flushes their directories, removes
// the journal and says on standard error what it put in place. With no journal it does
// nothing, at the cost of one look. The journal and each temporary file are opened first,
// never through a link, and judged by what was opened; a temporary file is kept open until
// its rename. Throws FileError before any rename: 13 for a journal that is a symbolic link
// or no regular file, or is owned by neither the user running nor the owner of the working
// directory, and for a temporary file that is no regular file; 22 for a text that is no
// journal of this program, or a rename of anything but an own file (NOVLST.CFG, NOVLST.CNF,
// YESTERDA.<n>, RECORD.<n>, NOVLST.<n> in the working directory, under the name the own file
// has there, or the file an own file's link there leads to) from its temporary file beside
// it; 27 for a journal larger than kLargestJournal. A failed rename throws the system's
// code, the journal left; 13 when what a rename put in place is not the temporary file that
// was judged (it is removed again).
void completeInterruptedCommit();

// For a dry run: says on the console what a run would complete first, and changes nothing.
// The same refusals as completeInterruptedCommit().
void reportInterruptedCommit();
