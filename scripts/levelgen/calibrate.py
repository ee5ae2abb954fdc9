#!/usr/bin/env python3
"""Calibrates the "Limit" of generated levels with the host's scripted player
and writes limits.txt, which the generator reads (regenerating the levels
never needs this sweep).

  calibrate.py [FIRST [LAST]] [--seeds N] [--jobs J] [--host PATH] [--measure]

For each level it first lets the player play every seed at the largest
limit (MOVES, SECONDS) and notes the moves (or, on time levels, the seconds)
each seed needed to win. The limit is then the one at which the level's
target number of seeds wins (target_rate: 9 in 10 on levels 21 to 100,
falling evenly to 1 in 3 at level 1200), checked and adjusted by playing the
level at that limit. A level that too few seeds win even at the largest
limit, or that too many win at the smallest, has its goal counts eased or
raised (the per cent in limits.txt) and is measured again. --measure prints
the measurements and changes nothing."""

import argparse
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import levelgen  # noqa: E402
import sweep  # noqa: E402

# Limits a level may get: moves on top of which the play scene gives 5 more,
# or seconds.
MOVES = (10, 60)
SECONDS = (30, 240)
SCALES = (0.3, 3.0)
# Other draws of a level's layout tried when its goals at the least are still too many.
VARIANTS = 5


def target_rate(n):
    """The share of seeds that should win level n: 9 in 10 on levels 21 to
    100, then evenly down to 1 in 3 at level 1200."""
    if n <= 100:
        return 0.9
    return 0.9 - (0.9 - 1 / 3) * (n - 100) / 1100


def target_wins(n, seeds):
    return max(1, min(seeds, int(target_rate(n) * seeds + 0.5)))


def timed(board):
    return board.mode in (2, 4)


def needed(run, board):
    """Moves or seconds the seed needed to win at the largest limit; None
    when it did not win."""
    if run.outcome != "W":
        return None
    if timed(board):
        return SECONDS[1] - max(0, run.left or 0)
    return run.moves


class Level:
    """One level being calibrated: its line of limits.txt, the moves or
    seconds its seeds needed at the largest limit, and the best line so far."""

    def __init__(self, n, cal, seeds):
        self.n = n
        self.cal = cal
        self.k = target_wins(n, seeds)
        self.goal = target_rate(n) * seeds
        self.board = None
        self.needs = None
        self.best = None  # (score, Calibration, wins, odd runs)
        self.done = False

    def build(self, limit, folder):
        cal = levelgen.Calibration(limit, self.cal.scale, self.cal.variant)
        self.board = levelgen.build(self.n, {self.n: cal})
        with open(os.path.join(folder, "level", levelgen.file_name(self.n)), "w") as f:
            f.write(self.board.json_text())

    def bounds(self):
        return SECONDS if timed(self.board) else MOVES

    def prepare(self, folder):
        """Writes the level for this round: at the largest limit to measure
        it, else at its limit to check it."""
        self.build(None, folder)
        self.measuring = self.cal.limit is None
        self.build(self.bounds()[1] if self.measuring else self.cal.limit, folder)

    def redraw(self, easier):
        """Goal counts eased (or raised); another variant of the layout when
        no seed wins at all or the goals are at their least."""
        lo, hi = SCALES
        hopeless = self.needs is not None and not self.needs
        if easier and self.cal.scale > lo and not hopeless:
            self.cal.scale = max(lo, round(self.cal.scale * 0.75, 2))
        elif easier and self.cal.variant < VARIANTS:
            self.cal.variant += 1
            self.cal.scale = 1.0
        elif not easier and self.cal.scale < hi:
            self.cal.scale = min(hi, round(self.cal.scale * 1.25, 2))
        else:
            return False
        self.cal.limit = None
        return True

    def measured(self, runs):
        self.needs = sorted(x for x in (needed(r, self.board) for r in runs) if x is not None)
        lo, hi = self.bounds()
        spend = [x if timed(self.board) else x - 5 for x in self.needs]
        if len(spend) < self.k or spend[self.k - 1] > hi:
            if not self.redraw(easier=True):
                self.cal.limit = hi
        elif sum(1 for x in spend if x <= lo) > self.k + 1:
            if not self.redraw(easier=False):
                self.cal.limit = lo
        else:
            self.cal.limit = max(lo, spend[self.k - 1])

    def checked(self, runs):
        wins = sum(r.outcome == "W" for r in runs)
        odd = [r for r in runs if r.outcome in "SUC"]
        score = (wins == 0, bool(odd), abs(wins - self.goal), self.cal.variant, -self.cal.scale)
        if self.best is None or score < self.best[0]:
            self.best = (score, levelgen.Calibration(self.cal.limit, self.cal.scale, self.cal.variant), wins, odd)
        lo, hi = self.bounds()
        step = max(1, int(round(self.cal.limit * 0.08)))
        for r in odd:
            print("calibrate: level %d seed %d: %s" % (self.n, r.seed, r.detail), file=sys.stderr)
        if wins == self.k:
            self.done = True
        elif wins < self.k:
            if self.cal.limit < hi:
                self.cal.limit = min(hi, self.cal.limit + step)
            elif not self.redraw(easier=True):
                self.done = True
        else:
            if self.cal.limit > lo:
                self.cal.limit = max(lo, self.cal.limit - step)
            elif not self.redraw(easier=False):
                self.done = True


def calibrate(levels, args, folder):
    for _ in range(args.rounds):
        todo = [lv for lv in levels if not lv.done]
        if not todo:
            break
        for lv in todo:
            lv.prepare(folder)
        pairs = [(lv.n, s) for lv in todo for s in range(1, args.seeds + 1)]
        runs = sweep.play_all(args.jobs, args.host, folder, pairs)
        for lv in todo:
            rs = [runs[(lv.n, s)] for s in range(1, args.seeds + 1)]
            if lv.measuring:
                lv.measured(rs)
                if args.measure:
                    odd = "".join("; seed %d %s" % (r.seed, r.detail) for r in rs if r.outcome in "SUC")
                    print("%d: scale %.2f needs %s%s" % (lv.n, lv.cal.scale, lv.needs, odd))
                    lv.done = True
            else:
                lv.checked(rs)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("first", nargs="?", type=int, default=levelgen.design.FIRST)
    parser.add_argument("last", nargs="?", type=int)
    parser.add_argument("--seeds", type=int, default=10)
    parser.add_argument("--jobs", type=int, default=max(1, min(8, os.cpu_count() or 1)))
    parser.add_argument("--host", default=sweep.DEFAULT_HOST)
    parser.add_argument("--rounds", type=int, default=16)
    parser.add_argument("--measure", action="store_true")
    parser.add_argument("--keep-goals", action="store_true",
                        help="start from the goal counts and variants of limits.txt")
    args = parser.parse_args()
    last = args.last if args.last is not None else levelgen.design.LAST
    if not levelgen.design.FIRST <= args.first <= last <= levelgen.design.LAST:
        print("calibrate: levels must be %d to %d" % (levelgen.design.FIRST, levelgen.design.LAST), file=sys.stderr)
        return 2

    limits = levelgen.read_limits()
    levels = []
    for n in range(args.first, last + 1):
        cal = limits.get(n) or levelgen.Calibration()
        if not args.keep_goals:
            cal = levelgen.Calibration(None, 1.0, 0)
        levels.append(Level(n, cal, args.seeds))
    folder = tempfile.mkdtemp(prefix="fm-calibrate-")
    try:
        shutil.copytree(sweep.DEFAULT_ASSETS, folder, dirs_exist_ok=True)
        calibrate(levels, args, folder)
        if args.measure:
            return 0
        for lv in levels:
            if not lv.best:
                print("calibrate: level %d was not settled in %d rounds" % (lv.n, args.rounds), file=sys.stderr)
                if lv.cal.limit is None:
                    lv.cal.limit = lv.bounds()[1]
                limits[lv.n] = lv.cal
                continue
            _, cal, wins, odd = lv.best
            limits[lv.n] = cal
            for r in odd:
                print("calibrate: level %d seed %d: %s" % (lv.n, r.seed, r.detail), file=sys.stderr)
            if wins == 0:
                print("calibrate: level %d is never won" % lv.n, file=sys.stderr)
        levelgen.write_limits(limits)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
