#include "view/colour_choice.hpp"

#include <cstdlib>
#include <cstring>

#include "platform/view_platform.hpp"

bool coloursWanted(bool terminal, const char* noColor, const char* term) {
  if (!terminal) return false;
  if (noColor && *noColor) return false;
  if (term && std::strcmp(term, "dumb") == 0) return false;
  return true;
}

bool coloursWantedOnStandardOutput() {
  if (!coloursWanted(standardOutputIsTerminal(), std::getenv("NO_COLOR"), std::getenv("TERM"))) {
    return false;
  }
  return enableColourEscapes();
}
