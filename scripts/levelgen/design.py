"""The design of the generated map (levels 21 to 1200) as data: which level
brings each mechanic, how the later levels mix them, board sizes, outlines,
colours and goals. Change a table and run levelgen.py to regenerate; the
calibrated limits stay in limits.txt."""

from rng import Rng

FIRST = 21
LAST = 1200

# Which level brings each mechanic. That level teaches it on its own; the
# STRETCH levels after it keep it in play beside one older mechanic; from
# then on it joins the mix with the weight of MIX_WEIGHTS.
INTRODUCTIONS = [
    (21, "fruit goals"),
    (24, "holes"),
    (28, "time"),
    (33, "ice"),
    (38, "cage"),
    (43, "stone"),
    (48, "double ice"),
    (53, "dirty fruit"),
    (58, "dust"),
    (63, "grass"),
    (68, "jelly"),
    (74, "portals"),
    (80, "frozen time level"),
    (86, "bubbles"),
    (92, "double cage"),
    (98, "flower"),
    (104, "stone, two layers"),
    (110, "air cells"),
    (116, "hidden pieces 1x1"),
    (122, "triple ice"),
    (128, "soda can"),
    (134, "staged pieces"),
    (140, "animals to exits"),
    (146, "fruit machine"),
    (152, "hidden pieces 2x1 and 1x2"),
    (158, "conveyor belt"),
    (164, "add-move obstacle"),
    (170, "stone, three layers"),
    (176, "spreading monster"),
    (182, "start bombs"),
    (188, "boss"),
    (195, "sod, two layers"),
    (202, "hidden pieces 2x2"),
    (209, "firecracker"),
    (216, "ice block"),
    (223, "reinforced stone"),
    (230, "ice machine"),
    (237, "six colours"),
    (244, "belt loop"),
    (251, "bubble machine"),
    (258, "bomb barrel"),
    (265, "basket animal"),
    (272, "stone, four layers"),
    (279, "hidden pieces 3x2 and 2x3"),
    (286, "launcher animal"),
    (293, "reinforced stone, two layers"),
    (300, "belt jump"),
    (307, "stone, five layers"),
    (314, "kind-6 fruit machine"),
    (321, "crossed portals"),
]
STRETCH = 4

# Mechanics that are not placed by a mechanic of their own.
BASICS = {"fruit goals", "holes"}

# Mechanics that bring a goal of their own; a level has at most two of them.
GOAL_MECHANICS = {
    "ice",
    "double ice",
    "triple ice",
    "frozen time level",
    "jelly",
    "bubbles",
    "flower",
    "hidden pieces 1x1",
    "hidden pieces 2x1 and 1x2",
    "hidden pieces 2x2",
    "hidden pieces 3x2 and 2x3",
    "sod, two layers",
    "soda can",
    "staged pieces",
    "animals to exits",
    "boss",
    "firecracker",
    "bubble machine",
    "basket animal",
    "launcher animal",
    "kind-6 fruit machine",
}

# Game modes: a level has at most one of these, and the frozen-cover ones
# only with "time" as the other.
MODE_MECHANICS = {"time", "dirty fruit"}
ICE_MECHANICS = {"ice", "double ice", "triple ice", "frozen time level"}

# How often a mechanic turns up once the map knows it (relative weights).
MIX_WEIGHTS = {
    "time": 6,
    "dirty fruit": 4,
    "ice": 5,
    "double ice": 4,
    "triple ice": 3,
    "frozen time level": 3,
    "cage": 5,
    "double cage": 4,
    "stone": 4,
    "stone, two layers": 3,
    "stone, three layers": 3,
    "stone, four layers": 2,
    "stone, five layers": 2,
    "reinforced stone": 2,
    "reinforced stone, two layers": 2,
    "ice block": 3,
    "dust": 3,
    "grass": 3,
    "jelly": 5,
    "portals": 3,
    "crossed portals": 2,
    "air cells": 2,
    "bubbles": 4,
    "flower": 4,
    "hidden pieces 1x1": 3,
    "hidden pieces 2x1 and 1x2": 3,
    "hidden pieces 2x2": 3,
    "hidden pieces 3x2 and 2x3": 3,
    "sod, two layers": 2,
    "soda can": 3,
    "staged pieces": 3,
    "animals to exits": 4,
    "fruit machine": 3,
    "kind-6 fruit machine": 1,
    "ice machine": 2,
    "spreading monster": 2,
    "add-move obstacle": 2,
    "start bombs": 2,
    "boss": 3,
    "firecracker": 3,
    "bubble machine": 2,
    "bomb barrel": 2,
    "basket animal": 2,
    "launcher animal": 2,
    "conveyor belt": 3,
    "belt loop": 2,
    "belt jump": 2,
    "six colours": 3,
}

# Mechanics that need a board of at least this many rows.
MIN_ROWS = {"portals": 7, "crossed portals": 7, "belt jump": 7}

# Board sizes (columns, rows) by the level they appear from: every size from
# 5 x 5 to 9 x 9 is in use from level 200 on.
SIZES = [
    (21, [(7, 7), (8, 8), (8, 7), (7, 8), (9, 9)]),
    (60, [(7, 7), (8, 8), (9, 9), (9, 8), (8, 9), (7, 9), (9, 7), (6, 8), (8, 6)]),
    (120, [(w, h) for w in range(6, 10) for h in range(6, 10)]),
    (200, [(w, h) for w in range(5, 10) for h in range(5, 10)] + [(9, 9), (8, 8), (8, 9), (9, 8)] * 3),
]

# The boards of the levels that bring a mechanic.
LESSON_SIZES = [(8, 8), (9, 9), (8, 9), (9, 8)]

# Board outlines by the level they appear from (see shapes.py); "full" is
# always among them, so plain boards go on turning up.
OUTLINES = [
    (21, ["full"]),
    (24, ["full", "corners", "notch"]),
    (40, ["full", "corners", "notch", "ring", "diamond"]),
    (70, ["full", "corners", "notch", "ring", "diamond", "pillars", "cross"]),
    (130, ["full", "corners", "notch", "ring", "diamond", "pillars", "cross", "hourglass", "split", "steps"]),
]

# Fruit kinds: four early on, then five; six arrive as a mechanic.
COLOURS = [(21, 4), (41, 5)]


def staged(table, n):
    value = table[0][1]
    for first, v in table:
        if n >= first:
            value = v
    return value


def introduced_at(n):
    return [name for level, name in INTRODUCTIONS if level == n]


def known_at(n):
    return [name for level, name in INTRODUCTIONS if level <= n]


class Plan:
    """What one level is made of, before it is placed on a board."""

    def __init__(self, n, goal_scale=1.0, variant=0):
        self.n = n
        self.variant = variant
        self.difficulty = (n - FIRST) / (LAST - FIRST)
        self.goal_scale = goal_scale
        self.known = set(known_at(n))
        rng = self.rng("plan")
        self.size = rng.choice(staged(SIZES, n))
        self.outline = rng.choice(staged(OUTLINES, n))
        self.colours = staged(COLOURS, n)
        self.move_mode = 1 if rng.chance(0.8) else 0
        self.features = self.choose_features(rng)
        if introduced_at(n) and "holes" not in introduced_at(n):
            # A lesson has room: a plain board of eight or nine a side.
            self.size = rng.choice(LESSON_SIZES)
            self.outline = "full"
        if self.size[1] < 7:
            self.features = [f for f in self.features if MIN_ROWS.get(f, 0) <= self.size[1]]
        # Fruit goals where nothing else gives one, and now and then beside others.
        self.fruit_goals = 0
        if not any(f in GOAL_MECHANICS for f in self.features):
            self.fruit_goals = 1 if rng.chance(0.5) else 2
        elif rng.chance(0.3 + 0.3 * self.difficulty):
            self.fruit_goals = 1

    def rng(self, name):
        """The random source of one part of the level."""
        return Rng(self.n, name, self.variant) if self.variant else Rng(self.n, name)

    def knows(self, name):
        return name in self.known

    def choose_features(self, rng):
        n = self.n
        new = [m for m in introduced_at(n) if m not in BASICS]
        if new or introduced_at(n):
            return new
        recent = [name for level, name in INTRODUCTIONS if n - STRETCH <= level < n and name not in BASICS]
        pool = [m for m in self.known if m in MIX_WEIGHTS]
        count = 1 + (self.difficulty > 0.1) + (self.difficulty > 0.4) + (self.difficulty > 0.7 and rng.chance(0.5))
        if recent:
            chosen = [recent[-1]]
            count = 2
        else:
            chosen = []
        for _ in range(40):
            if len(chosen) >= count or not pool:
                break
            pick = rng.weighted([(m, MIX_WEIGHTS[m]) for m in sorted(pool)])
            if pick in chosen or not self.fits(chosen, pick):
                continue
            chosen.append(pick)
        return chosen

    @staticmethod
    def fits(chosen, pick):
        goals = [m for m in chosen if m in GOAL_MECHANICS]
        if pick in GOAL_MECHANICS and len(goals) >= 2:
            return False
        if pick in MODE_MECHANICS and any(m in MODE_MECHANICS for m in chosen):
            return False
        if pick in ICE_MECHANICS and any(m in ICE_MECHANICS for m in chosen):
            return False
        if pick == "dirty fruit" and any(m in ICE_MECHANICS for m in chosen):
            return False
        if pick in ICE_MECHANICS and "dirty fruit" in chosen:
            return False
        if pick == "frozen time level" and "time" in chosen or pick == "time" and "frozen time level" in chosen:
            return False
        return True


def default_limit(board):
    """A first guess at the limit, before calibration: moves, or seconds."""
    if board.mode in (2, 4):
        return 90
    return 25
