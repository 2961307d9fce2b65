#!/usr/bin/env bash
# Builds the fuzz targets with the fuzz preset and runs each one for a bounded time on a copy
# of its seed corpus (the repository is not changed). Exits non-zero when any target finds a
# crash, a sanitizer report, a leak, a hang or a failed check; the input that did it is kept
# in build/fuzz/artifacts/. Prints the executions of every target.
# Usage: tests/fuzz/run_fuzz.sh [seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${1:-30}"
targets=(journal line_reader listing_scan macros whole_run)

# clang++ and libFuzzer's runtime come from Debian's clang and libclang-rt-14-dev packages.
runtime_present() {
  [[ -f "$(clang++ -print-file-name="libclang_rt.fuzzer-$(uname -m).a" 2>/dev/null)" ]]
}
if ! command -v clang++ >/dev/null || ! runtime_present; then
  if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
    echo "run_fuzz: installing Debian's clang and libclang-rt-14-dev"
    apt-get install -y clang libclang-rt-14-dev >/dev/null ||
      { echo "run_fuzz: apt-get install failed" >&2; exit 1; }
  else
    echo "run_fuzz: clang++ with libFuzzer missing: apt-get install clang libclang-rt-14-dev" >&2
    exit 1
  fi
fi

cmake --workflow --preset fuzz

work="$(mktemp -d "${TMPDIR:-/tmp}/novlst-fuzz-run-XXXXXX")"
trap 'rm -rf "$work"' EXIT
artifacts="$PWD/build/fuzz/artifacts"
mkdir -p "$artifacts"

status=0
for target in "${targets[@]}"; do
  corpus="$work/corpus-$target"
  log="$work/$target.log"
  cp -r "tests/fuzz/corpus/$target" "$corpus"
  result=ok
  if ! "build/fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
      -max_len=16384 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
      "$corpus" >"$log" 2>&1; then
    result=FAILED
    status=1
    tail -n 60 "$log"
  fi
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  printf 'fuzz_%-13s %-7s %s executions in %s s\n' "$target" "$result" "${executions:-?}" \
    "$seconds"
done
if [ "$status" -ne 0 ]; then
  echo "fuzzing found a problem; the inputs are in $artifacts" >&2
fi
exit "$status"
