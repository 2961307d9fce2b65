#!/usr/bin/env bash
# Builds novlst and shows it at work on the sample board of example/: a fresh working
# directory under build/, the sample listings dated today and an earlier day's history, one
# real run, then every bulletin it wrote as a caller would see it.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

cmake --workflow --preset release >/dev/null
bin="$root/build/release"

work="$root/build/sample-board"
rm -rf "$work"
mkdir -p "$work"
cp -R example/. "$work/"

# The listings carry placeholders: MM-DD-YY is today, PREV-DAY the day before.
today=$(date +%m-%d-%y)
yesterday=$(date -d yesterday +%m-%d-%y)
find "$work" -type f -exec sed -i -e "s/MM-DD-YY/$today/g" -e "s/PREV-DAY/$yesterday/g" {} +

cd "$work"
echo "== novlst in $work"
"$bin/novlst"
for bulletin in NOVLST.[0-9]*; do
  echo
  echo "== $bulletin"
  "$bin/src/view/novlst-view" "$bulletin"
done
