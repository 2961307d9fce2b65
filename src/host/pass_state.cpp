/*
 * Clears a used PassState; later lines keep old text until packName opens them.
 */
#include "host/pass_state.hpp"

void resetPassState(PassState& pass) {
  pass.bytesToday = 0;
  // Must run before current goes back to 1, since current bounds the loop.
  for (int n = 1; n <= pass.packed.current; ++n) pass.packed.hidden[n] = 0;
  pass.packed.current = 1;
  pass.packed.lines[1] = "";
  pass.filesToday = 0;
  pass.nukedToday = 0;
}
