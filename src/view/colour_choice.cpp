/*
 * Decides on colour from the terminal and environment, then switches escapes on.
 */
#include "view/colour_choice.hpp"

#include <cstdlib>
#include <cstring>

#include "platform/platform.hpp"

bool coloursWanted(bool terminal, const char* noColor, const char* term) {
  if (!terminal) return false;
  if (noColor && *noColor) return false;
  if (term && std::strcmp(term, "dumb") == 0) return false;
  return true;
}

bool coloursWantedOnStandardOutput() {
  // The pure decision comes first, so the terminal is left untouched when colours are not wanted.
  if (!coloursWanted(platform::isTerminal(platform::standardOutput()), std::getenv("NO_COLOR"),
                     std::getenv("TERM"))) {
    return false;
  }
  return platform::enableColourEscapes(platform::standardOutput());
}
