// Whether terminal output gets colour escapes: only on a terminal, and not when the user has
// asked for none (NO_COLOR set and not empty) or the terminal cannot show them (TERM=dumb).
#pragma once

// The decision from its inputs; `noColor` and `term` are the variables' values, nullptr when
// unset. Pure, for the tests.
bool coloursWanted(bool terminal, const char* noColor, const char* term);

// The decision for standard output and the process environment. When it is yes, the terminal
// has been made to act on the escapes; a terminal that cannot (a Windows console without
// virtual-terminal mode) gets plain text.
bool coloursWantedOnStandardOutput();
