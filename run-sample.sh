#!/usr/bin/env bash
# Builds novlst and shows it at work on a sample board of example/: a fresh working
# directory under build/, the sample listings dated today and an earlier day's history, one
# real run, then every bulletin it wrote as a caller would see it.
#
#   ./run-sample.sh       the board with Linux paths (example/, its board in example/board/)
#   ./run-sample.sh dos   the board copied from DOS (example/dos-board/, drive C: as DOSBox
#                         mounts it), run in C:\PCB\NOVLST with --drive C=<its copy>
#   ./run-sample.sh modern  the board on the modern host (example/modern-board/: icboard.toml,
#                         its conference list, file bases made here from their SQL text),
#                         run in its novlst/ as the board's nightly event runs it
# The Debian packages the build needs are installed first when missing (as root; anyone else
# is told the apt-get line).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

case "${1:-}" in
  "") board=linux ;;
  dos) board=dos ;;
  modern) board=modern ;;
  *) echo "usage: $0 [dos|modern]" >&2; exit 2 ;;
esac

source cmake/prerequisites.sh
novlst_prerequisites "${NOVLST_BUILD_PACKAGES[@]}"
cmake --workflow --preset release >/dev/null
bin="$root/build/release"

if [ "$board" = dos ]; then
  work="$root/build/sample-dos-board"
  rm -rf "$work"
  mkdir -p "$work"
  cp -R example/dos-board/. "$work/"
elif [ "$board" = modern ]; then
  work="$root/build/sample-modern-board"
  rm -rf "$work"
  mkdir -p "$work"
  cp -R example/modern-board/. "$work/"
  # Each file base is made from its SQL text, with today's and earlier days' upload times.
  find "$work" -path '*/.icy/*.sql' | while read -r sql; do
    sqlite3 "${sql%.sql}.db" <"$sql" >/dev/null
    rm "$sql"
  done
else
  work="$root/build/sample-board"
  rm -rf "$work"
  mkdir -p "$work"
  cp -R example/. "$work/"
  rm -rf "$work/dos-board" "$work/modern-board"
fi

# The listings carry placeholders: MM-DD-YY is today, PREV-DAY the day before.
today=$(date +%m-%d-%y)
yesterday=$(date -d yesterday +%m-%d-%y)
find "$work" -type f -exec sed -i -e "s/MM-DD-YY/$today/g" -e "s/PREV-DAY/$yesterday/g" {} +

if [ "$board" = dos ]; then
  cd "$work/Pcb/NOVLST"
  echo "== novlst --drive C=$work in $PWD"
  "$bin/novlst" --drive "C=$work"
elif [ "$board" = modern ]; then
  cd "$work/novlst"
  echo "== novlst in $PWD (board: $work/icboard.toml)"
  "$bin/novlst"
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
