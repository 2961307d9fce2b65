#!/usr/bin/env bash
# Benchmarks the release novlst on generated installations against its floor (floor.c: the
# run's work and nothing more, in C) and against cat and awk of the same files (and, when
# given, an earlier build) in the same hyperfine runs, times its start-up against a C
# program's, counts its system calls, the bytes it reads, its peak memory and the time of its
# flush, and prints PASS/FAIL per target.
# Usage: bench/run.sh [--binary PATH] [--baseline PATH] [--runs N] [--warmup N] [--out DIR]
#                     [--keep]
#   --binary PATH    benchmark this binary instead of building build/release/novlst
#   --baseline PATH  an earlier build, timed and counted beside the binary ("before")
#   --runs N         hyperfine runs per command (default 10)
#   --warmup N       hyperfine warmup runs per command (default 3)
#   --out DIR        where the JSON, markdown and summary go (default bench/results)
#   --keep           keep the generated installations (their directory is printed)
# Exit status: 0 when every target is met, 1 when one is missed, 2 on a usage or setup error.
set -euo pipefail

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$bench_dir")
binary=""
baseline=""
runs=10
warmup=3
out="$bench_dir/results"
keep=0

die() {
  echo "bench: $*" >&2
  exit 2
}

while [[ $# -gt 0 ]]; do
  case "$1" in
    --binary) binary=${2:?}; shift 2 ;;
    --baseline) baseline=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --warmup) warmup=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    --keep) keep=1; shift ;;
    -h | --help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) die "unknown argument '$1' (try --help)" ;;
  esac
done

# Tools. /usr/bin/time comes from Debian's 'time' package, which a minimal system lacks.
if [[ ! -x /usr/bin/time ]]; then
  if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
    echo "bench: installing Debian's 'time' package for /usr/bin/time"
    apt-get install -y time >/dev/null || die "apt-get install time failed"
  else
    die "/usr/bin/time missing: apt-get install time"
  fi
fi
for tool in hyperfine strace python3 awk cat cc; do
  command -v "$tool" >/dev/null || die "$tool missing (Debian package: $tool)"
done

absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
if [[ -z "$binary" ]]; then
  echo "bench: building the release binary (cmake --workflow --preset release)"
  (cd "$repo" && cmake --workflow --preset release >/dev/null) || die "release build failed"
  binary="$repo/build/release/novlst"
fi
[[ -x "$binary" ]] || die "no executable binary at $binary"
binary=$(absolute "$binary")
if [[ -n "$baseline" ]]; then
  [[ -x "$baseline" ]] || die "no executable baseline at $baseline"
  baseline=$(absolute "$baseline")
fi
# The binaries measured one by one: "novlst" and, with --baseline, "before".
programs=(novlst)
declare -A program_binary=([novlst]="$binary")
if [[ -n "$baseline" ]]; then
  programs+=(before)
  program_binary[before]="$baseline"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/nvb.XXXXXX")
floor="$scratch/floor"
cleanup() {
  if [[ $keep -eq 1 ]]; then
    echo "bench: installations kept in $scratch"
  else
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.json "$out"/*.md "$out"/*.txt
cc -O2 -o "$floor" "$bench_dir/floor.c" || die "cannot build the floor (cc -O2 floor.c)"

# The program takes today's local date from the clock; the listings must carry the same one.
today=$(date +%m-%d-%y)
generate() {
  python3 "$bench_dir/gen_install.py" "$scratch/$1" --date "$today" "${@:2}"
}
echo "bench: generating installations in $scratch (run date $today)"
generate w1 --conferences 20 --listing-lines 100000
generate w2 --conferences 1000 --listing-lines 20
generate m10k --conferences 1 --listing-lines 10000 --today-share 0.001
generate m1m --conferences 1 --listing-lines 1000000 --today-share 0.001
# The generated files written out before anything is timed.
sync -f "$scratch"

{
  echo "date:     $(date)"
  echo "cores:    $(nproc)"
  echo "kernel:   $(uname -r)"
  echo "scratch:  $scratch on $(findmnt -n -o SOURCE,FSTYPE,OPTIONS -T "$scratch" 2>/dev/null ||
    stat -f -c %T "$scratch")"
  echo "binary:   $binary"
  [[ -n "$baseline" ]] && echo "baseline: $baseline"
  checkout=$(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)
  if git -C "$repo" status --porcelain -- src CMakeLists.txt 2>/dev/null | grep -q .; then
    checkout+=" (src has uncommitted changes)"
  fi
  echo "checkout: $checkout"
  echo "tools:    $(hyperfine --version), $(cat --version | head -1)," \
    "awk = $(readlink -f "$(command -v awk)"), $(strace -V | head -1)"
  echo "load:     $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) before the runs"
  echo "floor:    $("$floor" --version) built with $(cc --version | head -1), -O2"
  lscpu | head
} >"$out/machine.txt"

# strace stops only at the traced calls where the kernel lets it filter them.
seccomp=()
if strace --seccomp-bpf -f -e trace=syncfs -o /dev/null true 2>/dev/null; then
  seccomp=(--seccomp-bpf -f)
fi

for workload in w1 w2; do
  base="$scratch/$workload"
  work="$base/work"
  inputs=("$base/host/PCBOARD.DAT" "$base/host/CNAMES" "$base"/host/up/*.LST)
  # Run from the working dir without a shell (-N), so that no shell's start-up is timed. Each
  # program stands next to its floor, the run and then the scan alone (--dry-run: the same
  # reads and scan without the writes and their commit), and each command runs exactly N
  # times (hyperfine would run each for 3 s), so that the two of a pair are timed close
  # together: on a shared machine the load drifts within seconds.
  commands=(
    -n novlst "$binary"
    -n floor "$floor"
    -n dry-run "$binary --dry-run"
    -n floor-scan "$floor --scan"
  )
  [[ -n "$baseline" ]] && commands+=(-n before "$baseline")
  commands+=(
    -n cat "cat ${inputs[*]}"
    -n awk "awk -v today=$today -f $bench_dir/scan_today.awk ${inputs[*]:2}"
  )
  echo "bench: timing $workload"
  # Each timed run starts with the file system's dirty data written out (sync -f: a syncfs),
  # so that a run's flush waits for its own files, not for the generator's or, on a shared
  # disk, for other processes' writes.
  (cd "$work" && hyperfine -N --style basic --warmup "$warmup" --runs "$runs" \
    --prepare "sync -f $work" \
    --export-json "$out/$workload.json" --export-markdown "$out/$workload.md" \
    "${commands[@]}") | tee "$base/hyperfine.txt"
  # The floor's counts, checked against novlst's YESTERDA.<n> and the generator's.
  (cd "$work" && "$floor" --counts) >"$base/floor.txt"

  # The same scan by awk, kept for the check of the figures.
  awk -v today="$today" -f "$bench_dir/scan_today.awk" "$base"/host/up/*.LST >"$base/awk.txt"

  for program in "${programs[@]}"; do
    run_binary=${program_binary[$program]}
    # Every input file as it stands before the run whose reads are counted.
    (
      cat "$base/files.txt"
      find "$work" -maxdepth 1 -type f \( -name 'NOVLST.C[FN][GF]' -o -name 'NOVLST.TOP' \
        -o -name 'NOVLST.BOT' -o -name 'YESTERDA.*' -o -name 'RECORD.*' \)
    ) | while read -r path; do echo "$path $(stat -c %s "$path")"; done \
      >"$base/input_sizes.$program.txt"
    (cd "$work" && strace -y -s 0 -e trace=read,pread64 -o "$base/reads.$program.log" \
      "$run_binary" >/dev/null)
    # Every system call of one run, from the first (execve) to the last.
    (cd "$work" && strace -c -o "$out/$workload-syscalls.$program.txt" "$run_binary" >/dev/null)
    # The flush of the commit and the renames, timed in the kernel, in five runs.
    for round in 1 2 3 4 5; do
      (cd "$work" && strace "${seccomp[@]}" -T -e trace=syncfs,fsync,rename \
        -o "$base/flush.log" "$run_binary" >/dev/null)
      echo "# run $round"
      cat "$base/flush.log"
    done >"$out/$workload-flush.$program.txt"
  done
  # Where the figures are checked: the YESTERDA.<n> files of the last run.
  (cd "$work" && "$binary" >/dev/null)
done

# Start-up: the program's shortest run against a C program's, in one hyperfine run, with an
# exact number of runs (hyperfine would run each for 3 s), so that the two are timed close
# together: on a shared machine the load drifts within seconds.
echo "bench: timing start-up"
hyperfine -N --style basic --warmup 50 --runs $((runs * 20 > 200 ? runs * 20 : 200)) \
  --export-json "$out/start.json" --export-markdown "$out/start.md" \
  -n novlst "$binary --version" -n floor "$floor --version" | tee "$scratch/start.txt"

echo "bench: peak memory"
mkdir -p "$scratch/mem"
for workload in m10k m1m; do
  for program in "${programs[@]}"; do
    for _ in 1 2 3 4 5; do
      (cd "$scratch/$workload/work" &&
        /usr/bin/time -f %M -o "$scratch/mem/rss" "${program_binary[$program]}" >/dev/null)
      cat "$scratch/mem/rss" >>"$out/$workload-rss.$program.txt"
    done
  done
done

echo
python3 "$bench_dir/summarize.py" "$out" "$scratch" "${programs[@]}"
