#!/usr/bin/env python3
"""Writes the level files 21 to 1200 from the design tables (design.py) and
the calibrated limits (limits.txt).

  levelgen.py                 write assets/level/level021.txt .. level1200.txt
  levelgen.py --check         compare the files with what the generator writes
  levelgen.py --table         print the table of the level that first brings
                              each mechanic (writing the files also puts it
                              into README.md, between its two markers)
  levelgen.py --out DIR       write into DIR instead
  levelgen.py --levels A-B    only those levels

The same tables and limits always give the same files: every random choice
comes from a source keyed by the level number (rng.py)."""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import design  # noqa: E402
import mechanics  # noqa: E402
import shapes  # noqa: E402
import validate  # noqa: E402
from board import Board  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
LEVEL_DIR = os.path.join(ROOT, "assets", "level")
LIMITS = os.path.join(HERE, "limits.txt")
README = os.path.join(ROOT, "README.md")
TABLE_START, TABLE_END = "<!-- levelgen table -->\n", "<!-- end of levelgen table -->\n"


class Calibration:
    """One level's line of limits.txt: its limit, the per cent of its goal
    counts, and the variant of its layout (another draw of the same design,
    for a level that no seed could win)."""

    def __init__(self, limit=None, scale=1.0, variant=0):
        self.limit = limit
        self.scale = scale
        self.variant = variant


def read_limits(path=LIMITS):
    """{level: Calibration} from the calibration file."""
    limits = {}
    if not os.path.exists(path):
        return limits
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            numbers = [int(v) for v in line]
            scale = numbers[2] / 100 if len(numbers) > 2 else 1.0
            variant = numbers[3] if len(numbers) > 3 else 0
            limits[numbers[0]] = Calibration(numbers[1], scale, variant)
    return limits


def write_limits(limits, path=LIMITS):
    with open(path, "w") as f:
        f.write("# Written by calibrate.py. level, Limit (moves, or seconds on a time level),\n")
        f.write("# then, where they differ from 100 and 0: the goal counts in per cent and\n")
        f.write("# the variant of the layout.\n")
        for level in sorted(limits):
            cal = limits[level]
            extra = []
            pct = int(round(cal.scale * 100))
            if pct != 100 or cal.variant:
                extra.append(str(pct))
            if cal.variant:
                extra.append(str(cal.variant))
            f.write(" ".join([str(level), str(cal.limit)] + extra) + "\n")


def file_name(n):
    return "level%03d.txt" % n


def build(n, limits):
    """The board of level n. When the mix leaves too little room to play,
    the mechanics are dropped from the last until the board passes."""
    cal = limits.get(n) or Calibration()
    plan = design.Plan(n, cal.scale, cal.variant)
    while True:
        board = place(n, plan)
        board.limit = cal.limit if cal.limit is not None else design.default_limit(board)
        problems = validate.check(board)
        if not problems:
            return board
        if len(plan.features) <= 1 or plan.features[0] in design.introduced_at(n) and len(plan.features) == 1:
            raise SystemExit("level %d: %s" % (n, "; ".join(problems)))
        plan.features = plan.features[:-1]


def place(n, plan):
    w, h = plan.size
    board = Board(w, h)
    board.colours = plan.colours
    board.mode = plan.move_mode
    outline = plan.outline
    if "holes" in design.introduced_at(n) and outline == "full":
        outline = "corners"
    board.set_outline(shapes.OUTLINES[outline](w, h, plan.rng("outline")))
    if outline != "full":
        board.uses("holes")
    for name in mechanics.ORDER:
        if name in plan.features:
            before = board.json_text()
            mechanics.PLACERS[name](board, plan.rng(name), plan)
            if board.json_text() != before:
                board.uses(name)
    add_fruit_goals(board, plan, plan.rng("fruit goals"))
    return board


def add_fruit_goals(board, plan, rng):
    wanted = plan.fruit_goals
    if not board.goals and not wanted:
        wanted = 1
    kinds = rng.sample(range(board.colours), wanted)
    share = 1.0 if wanted == 1 else 0.6
    if board.goals:
        share *= 0.5
    # The player clears more fruit in a time level's seconds than in its moves.
    if board.mode in (2, 4):
        share *= 1.5
    for kind in sorted(kinds):
        board.add_goal(kind, mechanics.scaled(plan, 40 * share, 80 * share))
    if wanted:
        board.uses("fruit goals")


def levels_from(text):
    if not text:
        return range(design.FIRST, design.LAST + 1)
    first, _, last = text.partition("-")
    return range(int(first), int(last or first) + 1)


def first_levels(boards):
    """{mechanic: first level} over the generated boards."""
    first = {}
    for n, board in boards:
        for name in board.mechanics:
            first.setdefault(name, n)
    return first


def table_text(boards):
    first = first_levels(boards)
    lines = ["| first level | mechanic |", "|---|---|"]
    for level, name, what in design.INTRODUCTIONS:
        lines.append("| %d | %s |" % (first.get(name, level), what))
    return "\n".join(lines) + "\n"


def readme_with_table(table):
    """README.md's text with the table between its markers, or None when it has no markers."""
    with open(README) as f:
        text = f.read()
    start, end = text.find(TABLE_START), text.find(TABLE_END)
    if start < 0 or end < start:
        return None
    return text[: start + len(TABLE_START)] + table + text[end:]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--table", action="store_true")
    parser.add_argument("--out", default=LEVEL_DIR)
    parser.add_argument("--levels")
    parser.add_argument("--limits", default=LIMITS)
    args = parser.parse_args()

    limits = read_limits(args.limits)
    boards = [(n, build(n, limits)) for n in levels_from(args.levels)]
    if args.table:
        sys.stdout.write(table_text(boards))
        return 0
    if args.check:
        stale = []
        for n, board in boards:
            path = os.path.join(args.out, file_name(n))
            try:
                with open(path) as f:
                    same = f.read() == board.json_text()
            except OSError:
                same = False
            if not same:
                stale.append(n)
        intro = {name: level for level, name, _ in design.INTRODUCTIONS}
        wrong = [
            "%s first in level %d, not %d" % (name, level, intro[name])
            for name, level in first_levels(boards).items()
            if name in intro and level != intro[name]
        ]
        for name in intro:
            if name not in first_levels(boards) and not args.levels:
                wrong.append("%s is in no level" % name)
        if not args.levels:
            with open(README) as f:
                if f.read() != readme_with_table(table_text(boards)):
                    wrong.append("README.md's table of first levels is not the generator's")
        if stale:
            print("levelgen: %d level files differ from the generator's output (first: %s); "
                  "run scripts/levelgen/levelgen.py" % (len(stale), file_name(stale[0])))
        for line in wrong:
            print("levelgen: " + line)
        return 1 if stale or wrong else 0
    os.makedirs(args.out, exist_ok=True)
    for n, board in boards:
        with open(os.path.join(args.out, file_name(n)), "w") as f:
            f.write(board.json_text())
    if args.out == LEVEL_DIR and not args.levels:
        text = readme_with_table(table_text(boards))
        if text is not None:
            with open(README, "w") as f:
                f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
