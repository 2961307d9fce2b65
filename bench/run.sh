#!/usr/bin/env bash
# Benchmarks the release novlst against its floor (floor.c: the run's work and nothing more,
# in C) on generated boards, in alternating pairs, and writes the tables of bench/README.md.
# Usage: bench/run.sh [--binary PATH] [--rounds N] [--out DIR] [--keep]
#   --binary PATH  benchmark this binary instead of building build/release/novlst
#   --rounds N     alternating pairs per figure (default 30)
#   --out DIR      where the raw figures and tables.md go (default build/bench)
#   --keep         keep the generated boards (their directory is printed)
# The boards are made under ${TMPDIR:-/tmp}: the file system there is the one measured.
# Exit status: 0 when the figures were made, 2 on a usage or setup error.
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$bench_dir")
binary=""
rounds=30
out="$repo/build/bench"
keep=0

die() {
  echo "bench: $*" >&2
  exit 2
}

while [[ $# -gt 0 ]]; do
  case "$1" in
    --binary) binary=${2:?}; shift 2 ;;
    --rounds) rounds=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    --keep) keep=1; shift ;;
    -h | --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) die "unknown argument '$1' (try --help)" ;;
  esac
done

[[ -x /usr/bin/time ]] || die "/usr/bin/time missing (Debian package: time)"
for tool in hyperfine strace python3 cc; do
  command -v "$tool" >/dev/null || die "$tool missing (Debian package: $tool)"
done
if [[ -z "$binary" ]]; then
  echo "bench: building the release binary (cmake --workflow --preset release)"
  (cd "$repo" && cmake --workflow --preset release >/dev/null) || die "release build failed"
  binary="$repo/build/release/novlst"
fi
[[ -x "$binary" ]] || die "no executable binary at $binary"
binary="$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/nvb.XXXXXX")
cleanup() {
  if [[ $keep -eq 1 ]]; then echo "bench: boards kept in $scratch"; else rm -rf "$scratch"; fi
}
trap cleanup EXIT
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.json "$out"/*.txt "$out"/tables.md
floor="$scratch/floor"
cc -O2 -o "$floor" "$bench_dir/floor.c" || die "cannot build the floor (cc -O2 floor.c)"

# The program takes today's date from the clock; the listings carry the same one.
today=$(date +%m-%d-%y)
yesterday=$(date -d yesterday +%F)
generate() { python3 "$bench_dir/gen_install.py" "$scratch/$1" --date "$today" "${@:2}" >/dev/null; }
echo "bench: generating boards in $scratch (run date $today)"
generate w1 --conferences 20 --listing-lines 100000
generate w2 --conferences 1000 --listing-lines 20
generate big --conferences 32768 --listing-lines 20

{
  echo "date:     $(date -u '+%a %b %d %Y %H:%M UTC')"
  echo "checkout: $(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo "machine:  $(nproc) cores, $(uname -r), $(lscpu | sed -n 's/^Model name: *//p')"
  echo "scratch:  $(findmnt -n -o FSTYPE,OPTIONS -T "$scratch" 2>/dev/null | head -1)"
  echo "load:     $(cut -d' ' -f1-3 /proc/loadavg) before the runs"
} >"$out/machine.txt"

# Each program works in a copy of the board's working directory. snapshot/ holds the own
# files of a run of the day before: copied back before a timed run, they make it a new day's
# run, which rewrites every YESTERDA.<n> and RECORD.<n>.
for workload in w1 w2; do
  base="$scratch/$workload"
  (cd "$base/work" && "$binary" --date "$yesterday" >/dev/null)
  mkdir "$base/snapshot"
  cp -p "$base/work"/* "$base/snapshot/"
  cp -rp "$base/work" "$base/floor-work"
done
sync -f "$scratch"

pair() {  # name workload prepare novlst-arguments floor-arguments
  local base="$scratch/$2"
  python3 "$bench_dir/alternate.py" --name "$1" --dirs "$base/work" "$base/floor-work" \
    --rounds "$rounds" --prepare "$3" --json "$out/$1.json" \
    -- "$binary" $4 -- "$floor" $5 | tee -a "$out/pairs.txt"
}
for workload in w1 w2; do
  echo "bench: timing $workload"
  pair "$workload-run" "$workload" "cp -p ../snapshot/* ." "" ""
  pair "$workload-rerun" "$workload" "" "" ""
  pair "$workload-dry" "$workload" "" "--dry-run" "--scan"
done

echo "bench: timing start-up"
hyperfine -N --style basic --warmup 50 --runs $((rounds * 10 > 200 ? rounds * 10 : 200)) \
  --export-json "$out/start.json" -n novlst "$binary --version" -n floor "$floor --version" \
  >/dev/null

echo "bench: counting system calls and memory"
(cd "$scratch/w2/work" && strace -c -o "$out/w2-dry-syscalls.txt" "$binary" --dry-run >/dev/null)
(cd "$scratch/w2/work" && cp -p ../snapshot/* . &&
  strace -c -o "$out/w2-run-syscalls.txt" "$binary" >/dev/null)
for round in 1 2 3; do
  (cd "$scratch/big/work" &&
    find . -maxdepth 1 \( -name 'YESTERDA.*' -o -name 'RECORD.*' -o -name 'NOVLST.[0-9]*' \) -delete &&
    /usr/bin/time -f %M -o "$out/big-rss.txt" -a "$binary" >/dev/null)
done

python3 "$bench_dir/tables.py" "$out" | tee "$out/tables.md"
