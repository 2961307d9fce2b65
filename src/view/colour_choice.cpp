#include "view/colour_choice.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

bool coloursWanted(bool terminal, const char* noColor, const char* term) {
  if (!terminal) return false;
  if (noColor && *noColor) return false;
  if (term && std::strcmp(term, "dumb") == 0) return false;
  return true;
}

bool coloursWantedFor(int fd) {
  return coloursWanted(::isatty(fd) == 1, std::getenv("NO_COLOR"), std::getenv("TERM"));
}
