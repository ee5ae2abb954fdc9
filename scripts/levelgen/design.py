"""The design of the generated map (levels 21 to 1200) as data: which level
brings each mechanic, how the later levels mix them, board sizes, outlines,
colours and goals. Change a table and run levelgen.py to regenerate; the
calibrated limits stay in limits.txt."""

from rng import Rng

FIRST = 21
LAST = 1200

# Which level brings each mechanic, and what the mechanic is. That level
# teaches it on its own; the STRETCH levels after it keep it in play beside
# one older mechanic; from then on it joins the mix with the weight of
# MIX_WEIGHTS.
INTRODUCTIONS = [
    (21, "fruit goals", "fruit to collect (goal codes 0 to 5) in a move level (game modes 0 and 1)"),
    (24, "holes", "holes and shaped outlines (cell 0), an entrance (cell 2) atop each column"),
    (28, "time", "time level (game mode 2)"),
    (33, "ice", "frozen-cover level (game mode 3), ice of one layer (cover 1)"),
    (38, "cage", "cage (obstacle 1)"),
    (43, "stone", "stone (obstacle 4)"),
    (48, "double ice", "ice of two layers (cover 2)"),
    (53, "dirty fruit", "dirty fruit arrive (game mode 5)"),
    (58, "dust", "dust (cover 4)"),
    (63, "grass", "grass (cover 3)"),
    (68, "jelly", "spreading jelly (cover 6, goal 17)"),
    (74, "portals", "portals over a band of holes (cells 5 and 6)"),
    (80, "frozen time level", "frozen-cover time level (game mode 4)"),
    (86, "bubbles", "fruit in bubbles (\"tile_buff\" 1, goal 16)"),
    (92, "double cage", "double cage (obstacle 22)"),
    (98, "flower", "flower (obstacle 11, goal 11)"),
    (104, "stone, two layers", "stone of two layers (obstacle 5)"),
    (110, "air cells", "air cells (cell 4)"),
    (116, "hidden pieces 1x1", "sod (cover 7) over hidden pieces of 1 x 1 (bottom 1, goal 18)"),
    (122, "triple ice", "ice of three layers (cover 5)"),
    (128, "soda can", "soda can (obstacle 15, goal 15)"),
    (134, "staged pieces", "staged pieces (pieces 10 and 9, goals 10 and 9)"),
    (140, "animals to exits", "animals to exits (piece 2, cell 3, goal 8)"),
    (146, "fruit machine", "fruit machines (obstacles 6, 7, 8)"),
    (152, "hidden pieces 2x1 and 1x2", "hidden pieces of 2 x 1 and 1 x 2 (bottoms 2, 3)"),
    (158, "conveyor belt", "a conveyor belt in a line (\"tile_special\" 1 to 4)"),
    (164, "add-move obstacle", "add-move obstacle (obstacle 13)"),
    (170, "stone, three layers", "stone of three layers (obstacle 19)"),
    (176, "spreading monster", "spreading monster (obstacle 10)"),
    (182, "start bombs", "bombs on the board at the start (\"bomb\", types 1 to 4)"),
    (188, "boss", "boss (obstacle 12, \"bloodOfMonster\", goal 12)"),
    (195, "sod, two layers", "sod of two layers (cover 8)"),
    (202, "hidden pieces 2x2", "hidden pieces of 2 x 2 (bottom 4)"),
    (209, "firecracker", "firecracker (piece 19, goal 19)"),
    (216, "ice block", "ice block (obstacle 2)"),
    (223, "reinforced stone", "reinforced stone (obstacle 17)"),
    (230, "ice machine", "ice machine (obstacle 9)"),
    (237, "six colours", "six fruit kinds (goal code 5)"),
    (244, "belt loop", "a loop of belts with corners"),
    (251, "bubble machine", "bubble machine (obstacle 16, goal 16)"),
    (258, "bomb barrel", "bomb barrel (obstacle 14)"),
    (265, "basket animal", "basket animal (piece 13, goal 13)"),
    (272, "stone, four layers", "stone of four layers (obstacle 20)"),
    (279, "hidden pieces 3x2 and 2x3", "hidden pieces of 3 x 2 and 2 x 3 (bottoms 5, 6)"),
    (286, "launcher animal", "launcher animal (piece 14, goal 14)"),
    (293, "reinforced stone, two layers", "reinforced stone of two layers (obstacle 18)"),
    (300, "belt jump", "belts joined end to start (\"conveyorBeltsIn\", \"conveyorBeltsOut\")"),
    (307, "stone, five layers", "stone of five layers (obstacle 21)"),
    (314, "kind-6 fruit machine", "the machine of kind-6 fruit (obstacle 3, goal 6)"),
    (321, "crossed portals", "portals that cross from one side to the other"),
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
    return [name for level, name, _ in INTRODUCTIONS if level == n]


def known_at(n):
    return [name for level, name, _ in INTRODUCTIONS if level <= n]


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
        recent = [name for level, name, _ in INTRODUCTIONS if n - STRETCH <= level < n and name not in BASICS]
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
