#!/usr/bin/env bash
# Builds novlst and shows it at work on a sample board of example/: a fresh working
# directory under build/, the sample listings dated today and an earlier day's history, one
# real run, then every bulletin it wrote as a caller would see it.
#
#   ./run-sample.sh       the board with Linux paths (example/, its board in example/board/)
#   ./run-sample.sh dos   the board copied from DOS (example/dos-board/, drive C: as DOSBox
#                         mounts it), run in C:\PCB\NOVLST with --drive C=<its copy>
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

case "${1:-}" in
  "") board=linux ;;
  dos) board=dos ;;
  *) echo "usage: $0 [dos]" >&2; exit 2 ;;
esac

cmake --workflow --preset release >/dev/null
bin="$root/build/release"

if [ "$board" = dos ]; then
  work="$root/build/sample-dos-board"
  rm -rf "$work"
  mkdir -p "$work"
  cp -R example/dos-board/. "$work/"
else
  work="$root/build/sample-board"
  rm -rf "$work"
  mkdir -p "$work"
  cp -R example/. "$work/"
  rm -rf "$work/dos-board"
fi

# The listings carry placeholders: MM-DD-YY is today, PREV-DAY the day before.
today=$(date +%m-%d-%y)
yesterday=$(date -d yesterday +%m-%d-%y)
find "$work" -type f -exec sed -i -e "s/MM-DD-YY/$today/g" -e "s/PREV-DAY/$yesterday/g" {} +

if [ "$board" = dos ]; then
  cd "$work/Pcb/NOVLST"
  echo "== novlst --drive C=$work in $PWD"
  "$bin/novlst" --drive "C=$work"
else
  cd "$work"
  echo "== novlst in $work"
  "$bin/novlst"
fi
for bulletin in NOVLST.[0-9]*; do
  echo
  echo "== $bulletin"
  "$bin/src/view/novlst-view" "$bulletin"
done
