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

exec wine "$@"
