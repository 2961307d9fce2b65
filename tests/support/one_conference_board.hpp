// Test helpers: the smallest board that gets a bulletin, and a picture of a directory tree to
// show that a run changed nothing.
#pragma once

#include <map>
#include <string>

// Writes, in the current directory, a board of one conference, "Main" (conference 0), whose
// listing MAIN.LST holds one upload of 03-05-26, with NOVLST.CFG and NOVLST.CNF for it.
void writeOneConferenceBoard();

// Every file below the current directory with its bytes, and every directory.
std::map<std::string, std::string> snapshot();
