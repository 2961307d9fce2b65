#!/usr/bin/env bash
# Runs the README's first command in a temporary clone, twice, its DOS board variant once and
# its board on the modern host once, and checks that it built the programs, wrote the sample
# bulletins, showed them, and left every tracked file as it was.
set -euo pipefail
source_dir=$1
if ! git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  echo "skipped: $source_dir is not a git checkout"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git clone -q "$source_dir" "$scratch/clone"
cd "$scratch/clone"

for attempt in 1 2; do
  output=$(./run-sample.sh 2>&1) || { echo "$output"; echo "run $attempt failed"; exit 1; }
  for expected in "Creating bulletin for Main Board" "Error! (Conference dont exist)" \
                  "== NOVLST.0" "== NOVLST.1" "== NOVLST.3" "Newarrivals in Main Board at" \
                  "Record in upload bytes: 900000 (9 files)" "-- press Enter --"; do
    if ! grep -qF -- "$expected" <<<"$output"; then
      echo "$output"
      echo "run $attempt: missing '$expected'"
      exit 1
    fi
  done
  for file in NOVLST.0 NOVLST.1 NOVLST.3 YESTERDA.0 RECORD.3; do
    test -s "build/sample-board/$file" || { echo "run $attempt: no $file"; exit 1; }
  done
  # The sample's earlier day shows as the previous day, also on the second run.
  yesterday=$(date -d yesterday +%m-%d-%y)
  grep -qF "Yesterdays uls in bytes: 5000 (1 files) ($yesterday)" <<<"$output" ||
    { echo "$output"; echo "run $attempt: no previous day"; exit 1; }
done

# The board copied from DOS, through --drive.
output=$(./run-sample.sh dos 2>&1) || { echo "$output"; echo "dos run failed"; exit 1; }
for expected in "== novlst --drive C=" "Creating bulletin for Games" "== NOVLST.0" "== NOVLST.1" \
                "== NOVLST.3" "GAMES_CD.ISO JUMPER4.ZIP" "Newarrivals in bytes: 681976513 (2 files)"; do
  if ! grep -qF -- "$expected" <<<"$output"; then
    echo "$output"
    echo "dos run: missing '$expected'"
    exit 1
  fi
done

# The board on the modern host, its file bases made from SQL text.
output=$(./run-sample.sh modern 2>&1) || { echo "$output"; echo "modern run failed"; exit 1; }
for expected in "Creating bulletin for Main Board" "== NOVLST.0" "== NOVLST.1" "== NOVLST.2" \
                "Newarrivals in bytes: 4067540053 (4 files)" \
                "Doom-Shareware-1.9.zip Pac-Man für DOS.zip" "Error! (Conference dont exist)"; do
  if ! grep -qF -- "$expected" <<<"$output"; then
    echo "$output"
    echo "modern run: missing '$expected'"
    exit 1
  fi
done
leftovers=$(find build/sample-modern-board -name '*-wal' -o -name '*-shm')
if [ -n "$leftovers" ]; then
  echo "modern run left $leftovers"
  exit 1
fi

if [ -n "$(git status --porcelain)" ]; then
  git status --porcelain
  echo "the run changed the clone's files"
  exit 1
fi
echo "ok"
