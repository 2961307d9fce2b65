#!/usr/bin/env python3
"""Prints the tables of bench/README.md from the raw figures bench/run.sh wrote in OUT.

Usage: tables.py OUT
"""

import json
import os
import statistics
import sys

PAIRS = (
    ("w1-run", "W1 run / floor"),
    ("w1-rerun", "W1 rerun / floor"),
    ("w1-dry", "W1 dry run / floor's scan"),
    ("w2-run", "W2 run / floor"),
    ("w2-rerun", "W2 rerun / floor"),
    ("w2-dry", "W2 dry run / floor's scan"),
)


def calls(path):
    found, total = {}, 0
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 5 and parts[3].isdigit():
                if parts[-1] == "total":
                    total = int(parts[3])
                else:
                    found[parts[-1]] = int(parts[3])
    return found, total


def main():
    out = sys.argv[1]
    with open(os.path.join(out, "machine.txt")) as f:
        for line in f:
            what, _, value = line.partition(":")
            print(f"- {what.strip()}: {' '.join(value.split())}")
    print()
    print("| pair | novlst, median | floor, median | ratio: median (min-max) | rounds |")
    print("|---|---|---|---|---|")
    for name, label in PAIRS:
        with open(os.path.join(out, name + ".json")) as f:
            p = json.load(f)
        r = p["ratio"]
        print(f"| {label} | {p['median']['a'] * 1000:.1f} ms | {p['median']['b'] * 1000:.1f} ms "
              f"| **{r['median']:.3f}** ({r['min']:.3f}-{r['max']:.3f}) | {p['rounds']} |")
    with open(os.path.join(out, "start.json")) as f:
        start = {r["command"]: r["median"] for r in json.load(f)["results"]}
    print(f"| start-up (`--version`, hyperfine) | {start['novlst'] * 1000:.2f} ms "
          f"| {start['floor'] * 1000:.2f} ms | **{start['novlst'] / start['floor']:.3f}** | |")
    print()
    dry, dry_total = calls(os.path.join(out, "w2-dry-syscalls.txt"))
    run, run_total = calls(os.path.join(out, "w2-run-syscalls.txt"))
    with open(os.path.join(out, "big-rss.txt")) as f:
        rss = [int(line) for line in f if line.strip()]
    print("| count | figure |")
    print("|---|---|")
    print(f"| W2 dry run: writes / all system calls | {dry.get('write', 0)} / {dry_total} |")
    print(f"| W2 new day's run: writes / all system calls | {run.get('write', 0)} / {run_total} |")
    print(f"| peak RSS, 32,768 conferences, first run (median of {len(rss)}) "
          f"| {statistics.median(rss) / 1024:.1f} MiB |")


if __name__ == "__main__":
    main()
