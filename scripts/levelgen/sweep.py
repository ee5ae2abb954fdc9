#!/usr/bin/env python3
"""Plays levels with the host's scripted player over several seeds, in
parallel, and prints a table of outcomes per level and a summary by hundreds.

  sweep.py [FIRST [LAST]] [--seeds N] [--every K] [--jobs J] [--host PATH]
           [--assets DIR] [--time SECONDS] [--require-wins] [--summary-only]

Each run is `host --play N --seed S`. Its outcome is W (won), L (out of
moves, or failed), S (stuck), U (unfinished when the game time ran out) or C
(the host crashed or a sanitizer reported an error). The exit status is 1
when any run ends S, U or C, and, with --require-wins, when a level has no
win; otherwise 0."""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_HOST = os.path.join(ROOT, "build", "host", "host")
DEFAULT_ASSETS = os.path.join(ROOT, "assets")
SANITIZER = re.compile(r"ERROR: (Address|Leak|Thread|Memory|UndefinedBehavior)Sanitizer|runtime error:")
MOVE = re.compile(r"^move (\d+): .*, (moves|seconds) left (-?\d+),")


class Run:
    """One play of one level with one seed."""

    def __init__(self, level, seed):
        self.level = level
        self.seed = seed
        self.outcome = "C"
        self.detail = ""
        self.moves = 0
        self.left = None  # moves or seconds left at the last move
        self.warnings = []

    def parse(self, code, out, err):
        for line in out.splitlines():
            m = MOVE.match(line)
            if m:
                self.moves = int(m.group(1))
                self.left = int(m.group(3))
            if line.startswith("outcome: "):
                self.detail = line[len("outcome: ") :]
        d = self.detail
        if d.startswith("won"):
            self.outcome = "W"
        elif d in ("out of moves", "failed"):
            self.outcome = "L"
        elif d.startswith("stuck"):
            self.outcome = "S"
        elif d.startswith("unfinished"):
            self.outcome = "U"
        if code not in (0, 3, 4) or SANITIZER.search(err):
            self.outcome = "C"
            self.detail = "exit status %d" % code if code not in (0, 3, 4) else "sanitizer report"
        # Fonts are not shipped; their misses are expected.
        self.warnings = [line for line in err.splitlines() if line.strip() and ".ttf" not in line]


def play(host, assets, level, seed, game_time):
    run = Run(level, seed)
    cmd = [host, "--play", str(level), "--seed", str(seed)]
    if assets:
        cmd += ["--assets", assets]
    if game_time:
        cmd += ["--time", str(game_time)]
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    with tempfile.TemporaryDirectory(prefix="fm-sweep-") as data:
        cmd += ["--data", data]
        try:
            p = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=1800)
            run.parse(p.returncode, p.stdout, p.stderr)
        except subprocess.TimeoutExpired:
            run.outcome, run.detail = "U", "the host did not end within 30 minutes"
    return run


def play_all(jobs, host, assets, pairs, game_time=None):
    """Runs (level, seed) pairs in parallel; answers {(level, seed): Run}."""
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        runs = pool.map(lambda p: play(host, assets, p[0], p[1], game_time), pairs)
        return {(r.level, r.seed): r for r in runs}


def level_info(assets, level):
    path = os.path.join(assets or DEFAULT_ASSETS, "level", "level%03d.txt" % level)
    try:
        with open(path, encoding="utf-8-sig") as f:
            config = json.load(f)
        return int(config.get("gameModeName", 1)), int(config.get("Limit", 0))
    except (OSError, ValueError):
        return None, None


def report(levels, seeds, runs, assets, summary_only=False, out=sys.stdout):
    bad = 0
    never = []
    by_hundred = {}
    if not summary_only:
        out.write("level  mode  limit  wins  outcomes    moves  notes\n")
    for n in levels:
        mode, limit = level_info(assets, n)
        rs = [runs[(n, s)] for s in seeds]
        wins = sum(r.outcome == "W" for r in rs)
        odd = [r for r in rs if r.outcome in "SUC"]
        bad += len(odd)
        if wins == 0:
            never.append(n)
        won = sorted(r.moves for r in rs if r.outcome == "W")
        notes = "; ".join("seed %d: %s" % (r.seed, r.detail) for r in odd)
        warned = sorted({w for r in rs for w in r.warnings})
        if warned:
            notes = (notes + "; " if notes else "") + "warning: " + warned[0]
        if not summary_only:
            out.write(
                "%5d  %4s  %5s  %2d/%-2d %-11s %5s  %s\n"
                % (
                    n,
                    "?" if mode is None else mode,
                    "?" if limit is None else limit,
                    wins,
                    len(rs),
                    "".join(r.outcome for r in rs),
                    won[len(won) // 2] if won else "-",
                    notes,
                )
            )
        h = by_hundred.setdefault((n - 1) // 100, [0, 0, 0, 0, 0])
        h[0] += 1
        h[1] += wins
        h[2] += len(rs)
        h[3] += wins == 0
        h[4] += len(odd)
    out.write("\nlevels     played  win rate  never won  stuck/unfinished/crashed\n")
    total = [0, 0, 0, 0, 0]
    for k in sorted(by_hundred):
        h = by_hundred[k]
        total = [a + b for a, b in zip(total, h)]
        lo, hi = max(k * 100 + 1, levels[0]), min(k * 100 + 100, levels[-1])
        out.write("%4d-%-4d  %6d  %7.0f%%  %9d  %d\n" % (lo, hi, h[2], 100.0 * h[1] / h[2], h[3], h[4]))
    if total[2]:
        out.write(
            "all        %6d  %7.0f%%  %9d  %d\n" % (total[2], 100.0 * total[1] / total[2], total[3], total[4])
        )
    return bad, never


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("first", nargs="?", type=int)
    parser.add_argument("last", nargs="?", type=int)
    parser.add_argument("--seeds", type=int, default=10, help="seeds 1 to N (default 10)")
    parser.add_argument("--every", type=int, default=1, help="every K-th level of the range")
    parser.add_argument("--jobs", type=int, default=max(1, min(8, os.cpu_count() or 1)))
    parser.add_argument("--host", default=DEFAULT_HOST)
    parser.add_argument("--assets", help="asset folder (default: the repository's)")
    parser.add_argument("--time", type=int, help="game seconds per run (default: the host's)")
    parser.add_argument("--require-wins", action="store_true", help="fail when a level is never won")
    parser.add_argument("--summary-only", action="store_true")
    args = parser.parse_args()

    first = 1 if args.first is None else args.first
    last = args.last if args.last is not None else (1200 if args.first is None else first)
    if not 1 <= first <= last <= 1200 or args.every < 1 or args.seeds < 1:
        print("sweep: levels must be 1 to 1200, first not above last; --every and --seeds at least 1",
              file=sys.stderr)
        return 2
    if not os.access(args.host, os.X_OK):
        print("sweep: no host program at %s (build it with scripts/test.sh)" % args.host, file=sys.stderr)
        return 2
    levels = list(range(first, last + 1, args.every))
    seeds = list(range(1, args.seeds + 1))
    runs = play_all(args.jobs, args.host, args.assets, [(n, s) for n in levels for s in seeds], args.time)
    bad, never = report(levels, seeds, runs, args.assets, args.summary_only)
    if bad:
        print("sweep: %d runs ended stuck, unfinished or crashed" % bad, file=sys.stderr)
    if args.require_wins and never:
        print("sweep: %d levels were never won (first: %d)" % (len(never), never[0]), file=sys.stderr)
    return 1 if bad or (args.require_wins and never) else 0


if __name__ == "__main__":
    sys.exit(main())
