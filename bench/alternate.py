#!/usr/bin/env python3
"""Times two commands against each other in alternating pairs and writes the figures.

Each round runs both commands once, in the order A B on even rounds and B A on odd ones
(ABBA), so that a drift of the machine's load or the disk's latency falls on both alike.
Each command runs in a directory of its own. Before each timed run a preparing command, when
given, runs there and then the file system's dirty data is written out (`sync -f DIR`);
neither is timed. A round's ratio is A's time over B's.

Usage: alternate.py --name NAME --dirs DIR_A DIR_B --rounds N [--warmup N] [--prepare CMD]
                    --json FILE -- A_COMMAND... -- B_COMMAND...
Writes FILE (JSON: the times of every run, the ratios, their min, median and max) and
prints one line: NAME, the median times and min/median/max of the ratios.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time


def run_once(command, directory, prepare):
    if prepare:
        subprocess.run(prepare, shell=True, cwd=directory, check=True)
    subprocess.run(["sync", "-f", directory], check=True)
    start = time.perf_counter()
    done = subprocess.run(command, cwd=directory, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode not in (0, 1):
        sys.exit(f"alternate: {' '.join(command)} exited with {done.returncode}")
    return elapsed


def main():
    arguments = sys.argv[1:]
    if arguments.count("--") != 2:
        sys.exit("alternate: give the two commands, each after a --")
    first = arguments.index("--")
    second = arguments.index("--", first + 1)
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--dirs", nargs=2, required=True)
    parser.add_argument("--rounds", type=int, required=True)
    parser.add_argument("--warmup", type=int, default=3)
    parser.add_argument("--prepare", default="")
    parser.add_argument("--json", required=True)
    options = parser.parse_args(arguments[:first])
    commands = (arguments[first + 1:second], arguments[second + 1:])
    for _ in range(options.warmup):
        for which in (0, 1):
            run_once(commands[which], options.dirs[which], options.prepare)
    times = ([], [])
    for round_number in range(options.rounds):
        order = (0, 1) if round_number % 2 == 0 else (1, 0)
        for which in order:
            times[which].append(run_once(commands[which], options.dirs[which], options.prepare))
    ratios = [a / b for a, b in zip(*times)]
    figures = {
        "name": options.name,
        "commands": [" ".join(command) for command in commands],
        "rounds": options.rounds,
        "times": {"a": times[0], "b": times[1]},
        "median": {"a": statistics.median(times[0]), "b": statistics.median(times[1])},
        "ratios": ratios,
        "ratio": {"min": min(ratios), "median": statistics.median(ratios), "max": max(ratios)},
    }
    with open(options.json, "w") as out:
        json.dump(figures, out, indent=1)
    r = figures["ratio"]
    print(f"{options.name}: {figures['median']['a'] * 1000:.1f} / "
          f"{figures['median']['b'] * 1000:.1f} ms, ratio {r['median']:.3f} "
          f"({r['min']:.3f}-{r['max']:.3f})")


if __name__ == "__main__":
    main()
