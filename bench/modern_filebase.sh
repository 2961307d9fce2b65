#!/usr/bin/env bash
# Times novlst's dry run on a board of the modern host whose one conference has a file base of
# 100,000 rows, 1,000 of them of the run date, against the sqlite3 program running the query
# novlst runs on the same file, opened the same way (read-only, unchanging: the board has no
# -wal beside it). The two are run alternately, run by run, so that the load of the machine
# falls on both alike; prints each one's median and their ratio, and PASS when novlst takes at
# most 1.2 times the sqlite3 program's time.
#
#   bench/modern_filebase.sh [--runs N] [--binary path/to/novlst]
# Exit status: 0 when the target is met, 1 when it is missed, 2 on a setup error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=60
binary=""
while (($#)); do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --binary) binary=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--binary path/to/novlst]" >&2; exit 2 ;;
  esac
done
for tool in sqlite3 python3; do
  command -v "$tool" >/dev/null || { echo "$0: needs $tool" >&2; exit 2; }
done
if [[ -z "$binary" ]]; then
  (cd "$root" && cmake --workflow --preset release >/dev/null)
  binary="$root/build/release/novlst"
fi
binary=$(realpath "$binary")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/nvb-modern.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# The day and the zone are fixed, so that the file base is the same on every machine.
export TZ=UTC
day=2026-03-05
mkdir -p "$scratch/main" "$scratch/uploads/.icy" "$scratch/novlst"
printf '[board]\nname = "Bench"\n' >"$scratch/icboard.toml"
printf '[[conference]]\nname = "Main Board"\npub_upload_location = "uploads"\n' \
  >"$scratch/main/conferences.toml"
printf '../icboard.toml\r\n@X08\r\n@X0F\r\n@X08\r\n@X07\r\n5\r\n' >"$scratch/novlst/NOVLST.CFG"
printf '0\r\n' >"$scratch/novlst/NOVLST.CNF"
base="$scratch/uploads/.icy/dir.db"
# Every 100th row is of the day (at a time spread over it), the others of the ten years before.
sqlite3 "$base" >/dev/null <<SQL
PRAGMA journal_mode = WAL;
PRAGMA user_version = 1;
CREATE TABLE files (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, date INTEGER NOT NULL,
  size INTEGER NOT NULL, dl_counter INTEGER NOT NULL DEFAULT 0,
  attribute INTEGER NOT NULL DEFAULT 0, scanned INTEGER NOT NULL DEFAULT 0,
  authored INTEGER NOT NULL DEFAULT 0);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO files (name, date, size, attribute)
SELECT printf('upload-%06d-of-the-board.zip', i),
       CASE WHEN i % 100 = 0
            THEN strftime('%s', '$day', 'utc') * 1000 + (i * 863) % 86400000
            ELSE strftime('%s', '$day', 'utc') * 1000 - 86400000 * (1 + i % 3650) END,
       1000 + i * 7919, CASE WHEN i % 1000 = 0 THEN 128 ELSE 0 END
FROM n;
SQL

# The query novlst runs (modern_board::dayQuery() in src/host/modern_board_common.cpp).
query="SELECT name, size, attribute FROM files WHERE date >= strftime('%s', '$day', 'utc') * 1000 AND date < strftime('%s', '$day', '+1 day', 'utc') * 1000 ORDER BY id;"
rows=$(sqlite3 "file:$base?mode=ro&immutable=1" "$query" | wc -l)
out=$(cd "$scratch/novlst" && "$binary" --dry-run --date "$day")
if [[ $rows -ne 1000 || "$out" != *"Uploads of 03-05-26: 1000 files, 100 nuked, "* ]]; then
  echo "$0: the two do not agree: sqlite3 $rows rows; novlst: $out" >&2
  exit 2
fi
if [[ -n "$(ls -A "$scratch/uploads/.icy" | grep -v '^dir.db$')" ]]; then
  echo "$0: novlst left files beside the file base: $(ls -A "$scratch/uploads/.icy")" >&2
  exit 2
fi

python3 - "$runs" "$scratch" "$binary" "$day" "$base" "$query" <<'PY'
import os, statistics, sys, time
runs, scratch, binary, day, base, query = int(sys.argv[1]), *sys.argv[2:]
null = os.open(os.devnull, os.O_WRONLY)
def timed(argv, cwd):
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0: sys.exit(f"{argv[0]} failed: {status}")
    return elapsed
sqlite3 = "/usr/bin/sqlite3"
novlst_cmd = [binary, "--dry-run", "--date", day]
sqlite_cmd = [sqlite3, f"file:{base}?mode=ro&immutable=1", query]
os.chdir(os.path.join(scratch, "novlst"))
for _ in range(3):  # warm-up
    timed(novlst_cmd, None); timed(sqlite_cmd, None)
a, b = [], []
for i in range(runs):
    if i % 2 == 0:
        a.append(timed(novlst_cmd, None)); b.append(timed(sqlite_cmd, None))
    else:
        b.append(timed(sqlite_cmd, None)); a.append(timed(novlst_cmd, None))
ma, mb = statistics.median(a) * 1e3, statistics.median(b) * 1e3
ratio = ma / mb
print(f"novlst --dry-run: median {ma:.2f} ms of {runs} runs (min {min(a)*1e3:.2f})")
print(f"sqlite3 query:    median {mb:.2f} ms of {runs} runs (min {min(b)*1e3:.2f})")
print(f"ratio: {ratio:.2f} (target 1.20): {'PASS' if ratio <= 1.2 else 'FAIL'}")
sys.exit(0 if ratio <= 1.2 else 1)
PY
