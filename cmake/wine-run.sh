#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARGUMENT...]: runs a Windows program under Wine for the cross
# build's tests, headless and quiet (no X display, no debug channels, no Mono or Gecko
# installer), in the Wine prefix PREFIX. The prefix is made on first use under a lock, so tests
# started in parallel never race to create it. The program's exit status is passed on.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: wine-run.sh PREFIX PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
export WINEPREFIX="$1"
shift
if ! command -v wine >/dev/null; then
  echo "wine-run.sh: wine is not installed (Debian packages wine and wine64)" >&2
  exit 127
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY

# The mark is written once the prefix is complete and its registry saved.
ready="$WINEPREFIX/.novlst-ready"
if [[ ! -f "$ready" ]]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [[ ! -f "$ready" ]]; then
      if ! wineboot -i >"$WINEPREFIX.log" 2>&1 || ! wineserver -w; then
        echo "wine-run.sh: cannot set up the Wine prefix $WINEPREFIX (see $WINEPREFIX.log)" >&2
        exit 1
      fi
      touch "$ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

# A program started while no Wine server runs for the prefix starts one, and Wine's services
# with it, which then hold that program's output open until the server ends: a test seems to
# run as long as all the others together and keeps a job slot. So the server is started here
# (kept 60 s after its last program, so that the tests share it) and the services brought up
# with their output in the log, before the program runs. A server that runs already answers 2.
(
  flock 9
  # Neither may inherit the lock, which they would hold for as long as they run.
  if wineserver -p60 2>/dev/null 9>&-; then
    wine wineboot </dev/null >>"$WINEPREFIX.log" 2>&1 9>&- || true
  fi
) 9>"$WINEPREFIX.lock"

exec wine "$@"
