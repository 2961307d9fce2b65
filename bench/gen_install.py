#!/usr/bin/env python3
"""Generates a test installation of the host board plus a novlst working directory.

Layout under DIR:
  host/PCBOARD.DAT      line 31 names host/CNAMES
  host/CNAMES           blocks of 33 lines: name at block line 1, listing path at line 15
  host/up/C<n>.LST      upload listing of conference n
  work/NOVLST.CFG       line 1 = absolute path of host/PCBOARD.DAT, colours, header height 5
  work/NOVLST.CNF       the conference numbers, one a line
  files.txt             the host files the run reads (PCBOARD.DAT, CNAMES, listings), one a line
  expected.txt          per conference: number, files, nuked, bytes of today's entries

All lines end with CR LF. Listings have a five-line header, then entry lines laid out as the
host writes them: name in columns 1-12, size right-justified to column 21, date (MM-DD-YY) at
column 24, description at column 34; each entry is followed by 0-4 description lines that
begin with spaces. A share of the entries carry today's date, some of them nuked ("*" size).
"""

import argparse
import datetime
import os
import random
import sys

BLOCK_LINES = 33
HEADER_LINES = 5

WORDS = (
    "utility archive update patch driver game shareware demo source text editor viewer "
    "terminal door module music graphics font library compiler tool batch menu system "
    "disk backup compression modem fax network printer scanner sound video mouse keyboard "
    "register version release fixed bugs new features english german docs included"
).split()
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"
EXTENSIONS = ("ZIP", "ARJ", "LZH", "RAR", "EXE", "TXT", "GIF", "ZOO")


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


def random_name(rng):
    stem = "".join(rng.choice(LETTERS) for _ in range(rng.randint(3, 8)))
    return stem + "." + rng.choice(EXTENSIONS)


def description(rng, width):
    words = []
    length = 0
    while True:
        word = rng.choice(WORDS)
        if length + len(word) + 1 > width:
            break
        words.append(word)
        length += len(word) + 1
    return " ".join(words)


def listing_lines(rng, count, today, old_dates, today_share, nuked_share, title):
    """`count` lines in total: the header, then entries with their description lines."""
    lines = [
        "",
        "                     Uploads of " + title,
        "",
        "Filename       Size  Date      Description of file contents",
        "============ ======== ======== " + "=" * 45,
    ][:HEADER_LINES]
    lines += [""] * (HEADER_LINES - len(lines))
    while len(lines) < count:
        name = random_name(rng)
        size = rng.randint(1_000, 2_000_000)
        date = today if rng.random() < today_share else rng.choice(old_dates)
        size_field = ("*" + str(size)) if rng.random() < nuked_share else str(size)
        lines.append(f"{name:<12}{size_field:>9}  {date}  {description(rng, 45)}")
        for _ in range(rng.randint(0, 4)):
            if len(lines) >= count:
                break
            lines.append(" " * 31 + "| " + description(rng, 44))
    return lines[:count]


def expected_figures(lines, today):
    """Today's files, nuked files and bytes, computed independently of the program."""
    files = nuked = total = 0
    for line in lines[HEADER_LINES:]:
        if not line or line[0] == " ":
            continue
        date = line[23:].split(" ", 1)[0]
        if date != today:
            continue
        files += 1
        size = line.split(" ", 1)[1].lstrip(" ").split(" ", 1)[0]
        if size[:1] in ("*", ">"):
            nuked += 1
        else:
            total += int(size)
    return files, nuked, total


def main_file_lines(conference_file):
    """A PCBOARD.DAT of 300 lines whose line 31 is the conference file path."""
    lines = []
    for n in range(1, 301):
        if n == 31:
            lines.append(conference_file)
        elif n % 7 == 0:
            lines.append(f"C:\\PCB\\WORK{n}\\")
        elif n % 5 == 0:
            lines.append("-1")
        else:
            lines.append(str(n * 13 % 997))
    return lines


def conference_block(number, listing_path):
    block = []
    for n in range(1, BLOCK_LINES + 1):
        if n == 1:
            block.append(f"Conference {number} - {WORDS[number % len(WORDS)].title()} files")
        elif n == 15:
            block.append(listing_path)
        elif n in (2, 3, 4):
            block.append("-1" if n % 2 else "0")
        elif n in (9, 10, 11, 12):
            block.append(f"C:\\PCB\\CONF{number}\\MSGS{n}")
        else:
            block.append(str((number * 31 + n) % 100))
    return block


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir", help="installation directory (created)")
    parser.add_argument("--conferences", type=int, required=True)
    parser.add_argument("--listing-lines", type=int, required=True)
    parser.add_argument("--today-share", type=float, default=0.02,
                        help="share of entries dated today (default 0.02)")
    parser.add_argument("--nuked-share", type=float, default=0.05,
                        help="share of entries with a '*' size (default 0.05)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--date", help="today's date MM-DD-YY (default: the local date)")
    args = parser.parse_args()

    today = args.date or datetime.date.today().strftime("%m-%d-%y")
    rng = random.Random(args.seed)
    base = os.path.abspath(args.dir)
    host = os.path.join(base, "host")
    work = os.path.join(base, "work")
    os.makedirs(os.path.join(host, "up"), exist_ok=True)
    os.makedirs(work, exist_ok=True)

    main_path = os.path.join(host, "PCBOARD.DAT")
    conference_path = os.path.join(host, "CNAMES")
    listing_paths = [os.path.join(host, "up", f"C{n}.LST") for n in range(args.conferences)]
    start = datetime.date.today() - datetime.timedelta(days=1)
    old_dates = [(start - datetime.timedelta(days=d)).strftime("%m-%d-%y") for d in range(730)]
    old_dates = [d for d in old_dates if d != today]

    write(main_path, crlf(main_file_lines(conference_path)))
    blocks = []
    expected = []
    for n, path in enumerate(listing_paths):
        blocks += conference_block(n, path)
        lines = listing_lines(rng, args.listing_lines, today, old_dates, args.today_share,
                              args.nuked_share, f"conference {n}")
        write(path, crlf(lines))
        files, nuked, total = expected_figures(lines, today)
        if total >= 2**31:
            sys.exit("gen_install: today's bytes exceed 32 bits; lower --today-share")
        expected.append(f"{n} {files} {nuked} {total}")
    write(conference_path, crlf(blocks))

    write(os.path.join(work, "NOVLST.CFG"),
          crlf([main_path, "@X08", "@X0F", "@X08", "@X07", "5"]))
    write(os.path.join(work, "NOVLST.CNF"), crlf(str(n) for n in range(args.conferences)))
    with open(os.path.join(base, "files.txt"), "w") as f:
        f.write("\n".join([main_path, conference_path] + listing_paths) + "\n")
    with open(os.path.join(base, "expected.txt"), "w") as f:
        f.write("\n".join(expected) + "\n")


if __name__ == "__main__":
    main()
