#!/usr/bin/env python3
"""Turns the raw figures of one bench/run.sh run into a summary with PASS/FAIL per target.

Reads, for each workload W (w1, w2): OUT/W.json (hyperfine), SCRATCH/W/reads.log (strace -y of
the reads of one run), SCRATCH/W/input_sizes.txt (path and size of every input file before that
run), SCRATCH/W/syscalls.txt (strace -c -w of
rename and openat), SCRATCH/W/expected.txt, SCRATCH/W/awk.txt and the YESTERDA.<n> files the
runs left; and SCRATCH/mem/*.rss.
Writes OUT/summary.md and prints it. Exit status 1 when a target is missed.
"""

import json
import os
import re
import statistics
import sys

TIME_RATIO_TARGET = 3.0  # W1: novlst within 3x the time of cat
READ_RATIO_TARGET = 1.1  # W2: bytes read within 1.1x the input files
MEMORY_GROWTH_TARGET_KIB = 1024  # peak RSS growth from the 10k- to the 1M-line listing

READ_LINE = re.compile(r"^(?:\d+ +)?(read|pread64)\((\d+)<(.*?)>, .*\) = (\d+)")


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


def syscall_seconds(path):
    """Wall seconds and calls per system call from strace -c -w output."""
    found = {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            # % time, seconds, usecs/call, calls, [errors], syscall
            if len(parts) >= 5 and parts[3].isdigit() and parts[-1] != "total":
                found[parts[-1]] = (float(parts[1]), int(parts[3]))
    return found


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
    out, scratch = sys.argv[1], sys.argv[2]
    lines = []
    failed = False

    with open(os.path.join(out, "machine.txt")) as f:
        lines += ["## Machine and run", "", "```", f.read().rstrip(), "```", ""]

    time_ratios = {}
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
        novlst = median["novlst"]
        ratio_cat = novlst / median["cat"]
        ratio_awk = novlst / median["awk"]
        time_ratios[workload] = ratio_cat
        lines += ["", f"- novlst/cat = {ratio_cat:.2f}, novlst/awk = {ratio_awk:.2f}"]
        calls = syscall_seconds(os.path.join(base, "syscalls.txt"))
        if calls:
            lines.append("- strace -c -w (wall time in the call; strace slows each call a "
                         "little): " +
                         ", ".join(f"{name} {n} calls {ms(total)} ({1000 * total / n:.2f} ms each)"
                                   for name, (total, n) in sorted(calls.items())))

        with open(os.path.join(base, "files.txt")) as f:
            host_files = set(f.read().split())
        sizes = {}
        with open(os.path.join(base, "input_sizes.txt")) as f:
            for line in f:
                path, size = line.rsplit(" ", 1)
                sizes[path] = int(size)
        host_size = sum(s for p, s in sizes.items() if p in host_files)
        input_size = sum(sizes.values())
        kinds, calls = read_bytes(os.path.join(base, "reads.log"), host_files,
                                  os.path.join(base, "work"))
        total_read = sum(kinds.values())
        read_ratio = total_read / input_size
        lines += [f"- bytes read: {total_read:,} in {calls:,} read calls "
                  f"(host files {kinds['host']:,}, own files {kinds['own']:,}, "
                  f"shared libraries {kinds['libraries']:,}, "
                  f"other (time zone data) {kinds['other']:,})",
                  f"- input files: {input_size:,} bytes in {len(sizes):,} files "
                  f"(host files {host_size:,})",
                  f"- read ratio: {read_ratio:.3f}x of the input files "
                  f"(host files alone: {kinds['host'] / host_size:.3f}x)"]
        if workload == "w2":
            ok = read_ratio <= READ_RATIO_TARGET
            failed |= not ok
            lines.append(f"- **{verdict(ok)}** W2 reads no more than {READ_RATIO_TARGET}x the "
                         f"bytes of its input files ({read_ratio:.3f}x)")
        conferences, problems = check_figures(base)
        lines.append(f"- figures: {conferences} conferences, novlst and awk agree with the "
                     "generator's count" if not problems else
                     "- figures DISAGREE: " + "; ".join(problems[:5]))
        failed |= bool(problems)
        if workload == "w1":
            ok = ratio_cat <= TIME_RATIO_TARGET
            failed |= not ok
            lines.append(f"- **{verdict(ok)}** W1 within {TIME_RATIO_TARGET:g}x the time of cat "
                         f"({ratio_cat:.2f}x)")
        lines.append("")

    rss = {}
    for name in ("m10k", "m1m"):
        with open(os.path.join(scratch, "mem", f"{name}.rss")) as f:
            rss[name] = [int(v) for v in f.read().split()]
    small, large = statistics.median(rss["m10k"]), statistics.median(rss["m1m"])
    growth = large - small
    ok = growth < MEMORY_GROWTH_TARGET_KIB
    failed |= not ok
    lines += ["## Peak resident memory (/usr/bin/time -f %M)", "",
              f"- 10,000-line listing: median {small:.0f} KiB (runs: {rss['m10k']})",
              f"- 1,000,000-line listing: median {large:.0f} KiB (runs: {rss['m1m']})",
              f"- **{verdict(ok)}** growth under 1 MiB ({growth:+.0f} KiB)", ""]

    text = "\n".join(lines)
    with open(os.path.join(out, "summary.md"), "w") as f:
        f.write(text + "\n")
    print(text)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
