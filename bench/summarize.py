#!/usr/bin/env python3
"""Turns the raw figures of one bench/run.sh run into a summary with PASS/FAIL per target.

Usage: summarize.py OUT SCRATCH PROGRAM... (novlst, and "before" when a baseline was run).
Reads, for each workload W (w1, w2) and program P: OUT/W.json (hyperfine, all programs and
the floor in one run), OUT/start.json (hyperfine of the start-up), OUT/W-syscalls.P.txt (strace -c of one run), OUT/W-flush.P.txt (strace -T of syncfs,
fsync and rename in five runs, each after a "# run N" line), SCRATCH/W/reads.P.log (strace -y
of the reads of one run), SCRATCH/W/input_sizes.P.txt (path and size of every input file
before that run), SCRATCH/W/expected.txt, SCRATCH/W/awk.txt, SCRATCH/W/floor.txt (floor --scan) and the YESTERDA.<n> files the
last run left; and OUT/m10k-rss.P.txt, OUT/m1m-rss.P.txt (peak RSS in KiB, one a line).
Writes OUT/summary.md and prints it. The targets apply to "novlst"; exit status 1 when one is
missed.
"""

import json
import os
import re
import statistics
import sys

# novlst within these times of its floor (floor.c), medians of one hyperfine run.
FLOOR_RATIO_TARGET = {"w1": 1.05, "w2": 1.1}
SCAN_RATIO_TARGET = 1.1  # novlst --dry-run against floor --scan
START_RATIO_TARGET = 1.2  # novlst --version against floor --version
SYSCALLS_PER_CONFERENCE_TARGET = 30  # W2: strace -c total over its 1,000 conferences
READ_RATIO_TARGET = 1.05  # W2: bytes read within 1.05x the input files
MEMORY_GROWTH_TARGET_KIB = 1024  # peak RSS growth from the 10k- to the 1M-line listing

READ_LINE = re.compile(r"^(?:\d+ +)?(read|pread64)\((\d+)<(.*?)>, .*\) = (\d+)")
TIMED_LINE = re.compile(r"^(?:\d+ +)?(\w+)\(.*\) += (-?\d+)(?: [A-Z]+ \(.*\))? <([\d.]+)>$")


def load_hyperfine(path):
    with open(path) as f:
        results = json.load(f)["results"]
    return {r["command"]: r for r in results}


def read_bytes(log_path, host_files, work_dir):
    """Bytes returned by read calls, by kind of file."""
    kinds = {"host": 0, "own": 0, "libraries": 0, "other": 0}
    calls = 0
    with open(log_path) as f:
        for line in f:
            m = READ_LINE.match(line)
            if not m:
                continue
            calls += 1
            path, count = m.group(3), int(m.group(4))
            if path in host_files:
                kinds["host"] += count
            elif os.path.dirname(path) == work_dir:
                kinds["own"] += count
            elif ".so" in os.path.basename(path):
                kinds["libraries"] += count
            else:
                kinds["other"] += count
    return kinds, calls


def syscall_counts(path):
    """Calls per system call and the total, from strace -c output."""
    found = {}
    total = 0
    with open(path) as f:
        for line in f:
            parts = line.split()
            # % time, seconds, usecs/call, calls, [errors], syscall
            if len(parts) >= 5 and parts[3].isdigit():
                if parts[-1] == "total":
                    total = int(parts[3])
                else:
                    found[parts[-1]] = int(parts[3])
    return found, total


def flush_times(path):
    """Per run: seconds in syncfs, fsync and rename, and the number of renames."""
    runs = []
    with open(path) as f:
        for line in f:
            if line.startswith("# run"):
                runs.append({"syncfs": 0.0, "fsync": 0.0, "rename": 0.0, "renames": 0})
                continue
            m = TIMED_LINE.match(line.strip())
            if m and runs and m.group(1) in ("syncfs", "fsync", "rename"):
                runs[-1][m.group(1)] += float(m.group(3))
                if m.group(1) == "rename":
                    runs[-1]["renames"] += 1
    return runs


def check_figures(base):
    """Compares YESTERDA.<n> and the awk output with the generator's own count."""
    expected = {}
    with open(os.path.join(base, "expected.txt")) as f:
        for line in f:
            n, files, nuked, total = line.split()
            expected[n] = (int(files), int(nuked), int(total))
    problems = []
    for n, (files, nuked, total) in expected.items():
        path = os.path.join(base, "work", f"YESTERDA.{n}")
        with open(path, "rb") as f:
            lines = f.read().split(b"\r\n")
        got = (int(lines[2]), int(lines[3]), int(lines[1]))
        if got != (files, nuked, total):
            problems.append(f"conference {n}: novlst {got}, expected {(files, nuked, total)}")
    with open(os.path.join(base, "floor.txt")) as f:
        for line in f:
            n, files, nuked, total = line.split()
            if expected.get(n) != (int(files), int(nuked), int(total)):
                problems.append(f"conference {n}: floor {line.strip()}, expected {expected.get(n)}")
    with open(os.path.join(base, "awk.txt")) as f:
        for line in f:
            path, files, nuked, total = line.split()
            n = os.path.basename(path)[1:-4]  # C<n>.LST
            if expected.get(n) != (int(files), int(nuked), int(total)):
                problems.append(f"conference {n}: awk {line.strip()}, expected {expected.get(n)}")
    return len(expected), problems


def ms(seconds):
    return f"{seconds * 1000:.1f} ms"


def verdict(ok):
    return "PASS" if ok else "FAIL"


def main():
    out, scratch, programs = sys.argv[1], sys.argv[2], sys.argv[3:] or ["novlst"]
    lines = []
    failed = False
    targets = []

    with open(os.path.join(out, "machine.txt")) as f:
        lines += ["## Machine and run", "", "```", f.read().rstrip(), "```", ""]

    for workload in ("w1", "w2"):
        base = os.path.join(scratch, workload)
        timings = load_hyperfine(os.path.join(out, f"{workload}.json"))
        median = {name: r["median"] for name, r in timings.items()}
        lines += [f"## {workload.upper()}", "",
                  "| command | median | mean ± σ | min | max | user / sys (mean) | runs |",
                  "|---|---|---|---|---|---|---|"]
        for name, r in timings.items():
            lines.append(f"| {name} | {ms(r['median'])} | {ms(r['mean'])} ± {ms(r['stddev'])} "
                         f"| {ms(r['min'])} | {ms(r['max'])} "
                         f"| {r['user'] * 1000:.0f} / {r['system'] * 1000:.0f} ms "
                         f"| {len(r['times'])} |")
        lines.append("")
        for program in programs:
            lines.append(f"- {program}: /cat = {median[program] / median['cat']:.2f}, "
                         f"/awk = {median[program] / median['awk']:.2f}")
        if "before" in median:
            lines.append(f"- novlst/before = {median['novlst'] / median['before']:.2f} "
                         "(medians of the same hyperfine run)")
        if "dry-run" in median:
            lines.append(f"- novlst --dry-run (reads and scans, writes and commits nothing): "
                         f"/cat = {median['dry-run'] / median['cat']:.2f}; the run's files "
                         f"and their commit cost {ms(median['novlst'] - median['dry-run'])}")
        ratio = median["novlst"] / median["floor"]
        target = FLOOR_RATIO_TARGET[workload]
        lines.append(f"- novlst/floor = {ratio:.2f} (floor {ms(median['floor'])}); "
                     f"floor/cat = {median['floor'] / median['cat']:.2f}")
        targets.append((f"{workload.upper()} within {target:g}x the time of its floor (medians)",
                        f"{ratio:.2f}x", ratio <= target))
        scan = median["dry-run"] / median["floor-scan"]
        lines.append(f"- novlst --dry-run/floor --scan = {scan:.2f} "
                     f"(floor --scan {ms(median['floor-scan'])})")
        targets.append((f"{workload.upper()} --dry-run within {SCAN_RATIO_TARGET:g}x of the "
                        "floor's scan (medians)", f"{scan:.2f}x", scan <= SCAN_RATIO_TARGET))

        conferences, problems = check_figures(base)
        with open(os.path.join(base, "files.txt")) as f:
            host_files = set(f.read().split())
        for program in programs:
            calls, total = syscall_counts(os.path.join(out, f"{workload}-syscalls.{program}.txt"))
            top = sorted(calls.items(), key=lambda item: -item[1])[:8]
            lines.append(f"- {program} system calls: {total:,} in one run, "
                         f"{total / conferences:.1f} per conference (" +
                         ", ".join(f"{name} {n:,}" for name, n in top) + ")")
            if workload == "w2" and program == "novlst":
                per = total / conferences
                targets.append((f"W2 at most {SYSCALLS_PER_CONFERENCE_TARGET} system calls per "
                                "conference (strace -c total)", f"{per:.1f}",
                                per <= SYSCALLS_PER_CONFERENCE_TARGET))

            sizes = {}
            with open(os.path.join(base, f"input_sizes.{program}.txt")) as f:
                for line in f:
                    path, size = line.rsplit(" ", 1)
                    sizes[path] = int(size)
            host_size = sum(s for p, s in sizes.items() if p in host_files)
            input_size = sum(sizes.values())
            kinds, reads = read_bytes(os.path.join(base, f"reads.{program}.log"), host_files,
                                      os.path.join(base, "work"))
            total_read = sum(kinds.values())
            read_ratio = total_read / input_size
            lines.append(f"- {program} bytes read: {total_read:,} in {reads:,} read calls "
                         f"against {input_size:,} bytes in {len(sizes):,} input files = "
                         f"{read_ratio:.3f}x (host files {kinds['host']:,} of {host_size:,}, "
                         f"own files {kinds['own']:,}, shared libraries {kinds['libraries']:,}, "
                         f"time zone data {kinds['other']:,})")
            if workload == "w2" and program == "novlst":
                targets.append((f"W2 reads no more than {READ_RATIO_TARGET}x the bytes of its "
                                "input files", f"{read_ratio:.3f}x",
                                read_ratio <= READ_RATIO_TARGET))

            runs = flush_times(os.path.join(out, f"{workload}-flush.{program}.txt"))
            if runs:
                flush = [r["syncfs"] + r["fsync"] for r in runs]
                renames = [r["rename"] for r in runs]
                lines.append(
                    f"- {program} flush (strace -T, {len(runs)} runs): syncfs + directory fsync "
                    f"median {ms(statistics.median(flush))} (runs: "
                    + ", ".join(f"{1000 * t:.1f}" for t in flush) + " ms), "
                    f"{100 * statistics.median(flush) / median[program]:.0f}% of the median run; "
                    f"the {runs[0]['renames']} renames after it median "
                    f"{ms(statistics.median(renames))}")
        lines.append(f"- figures: {conferences} conferences, novlst, the floor and awk agree "
                     "with the generator's count" if not problems else
                     "- figures DISAGREE: " + "; ".join(problems[:5]))
        failed |= bool(problems)
        lines.append("")

    start = load_hyperfine(os.path.join(out, "start.json"))
    ratio = start["novlst"]["median"] / start["floor"]["median"]
    lines += ["## Start-up (`novlst --version` against `floor --version`)", "",
              f"- novlst median {ms(start['novlst']['median'])}, floor median "
              f"{ms(start['floor']['median'])} ({len(start['novlst']['times'])} runs): "
              f"{ratio:.2f}x", ""]
    targets.append((f"start-up within {START_RATIO_TARGET:g}x a C program's (medians)",
                    f"{ratio:.2f}x", ratio <= START_RATIO_TARGET))

    lines += ["## Peak resident memory (/usr/bin/time -f %M, 5 runs)", ""]
    for program in programs:
        rss = {}
        for name in ("m10k", "m1m"):
            with open(os.path.join(out, f"{name}-rss.{program}.txt")) as f:
                rss[name] = [int(v) for v in f.read().split()]
        small, large = statistics.median(rss["m10k"]), statistics.median(rss["m1m"])
        growth = large - small
        lines.append(f"- {program}: 10,000-line listing median {small:.0f} KiB "
                     f"(runs: {rss['m10k']}), 1,000,000-line listing median {large:.0f} KiB "
                     f"(runs: {rss['m1m']}), growth {growth:+.0f} KiB")
        if program == "novlst":
            targets.append(("peak RSS grows by less than 1 MiB from 10,000 to 1,000,000 lines",
                            f"{growth:+.0f} KiB", growth < MEMORY_GROWTH_TARGET_KIB))
    lines.append("")

    lines += ["## Targets (novlst)", "", "| target | result | |", "|---|---|---|"]
    for what, result, ok in targets:
        failed |= not ok
        lines.append(f"| {what} | {result} | **{verdict(ok)}** |")

    text = "\n".join(lines)
    with open(os.path.join(out, "summary.md"), "w") as f:
        f.write(text + "\n")
    print(text)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
