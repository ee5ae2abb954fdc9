"""What each mechanic puts on a board and which goal it brings.

A mechanic is a function place(board, rng, plan) registered under its name;
plan carries the level's difficulty (0 at level 21, 1 at level 1200), its
goal scale and the mechanics the map has introduced so far. Mechanics that
change the outline run first, then the multi-cell pieces, the belts, the
obstacles, the covers and the pieces (see ORDER)."""

from board import (
    ANIMAL,
    BASKET,
    BOTTOM_SHAPES,
    EXIT,
    FIRECRACKER,
    LAUNCHER,
    NO_PIECE,
    NORMAL,
    PORTAL_IN,
    PORTAL_OUT,
    STAGED_1,
    STAGED_2,
)

PLACERS = {}


def mechanic(name):
    def register(fn):
        PLACERS[name] = fn
        return fn

    return register


def scaled(plan, lo, hi):
    """A goal count between lo and hi by difficulty, times the goal scale."""
    value = lo + (hi - lo) * plan.difficulty
    return max(1, int(round(value * plan.goal_scale)))


def spread(plan, lo, hi, board=None):
    """A number of things to place, between lo and hi by difficulty; fewer
    on a board smaller than 8 x 8."""
    value = lo + (hi - lo) * plan.difficulty
    if board is not None:
        value *= min(1.0, board.playable_count() / 64)
    return max(1, int(round(value)))


def goal_spread(plan, lo, hi, board=None):
    """A number of goal pieces to place: spread, times the goal scale."""
    return max(1, int(round(spread(plan, lo, hi, board) * plan.goal_scale)))


def lower_rows(board, share=0.75):
    """The rows up to the given share of the board's height, from the bottom."""
    return set(range(max(2, int(board.h * share))))


def inner_rows(board):
    return set(range(1, board.h - 1))


def obstacle_on_empty(board, cells, code):
    for c, r in cells:
        board.put("tile_lock", c, r, code)
        board.put("tile_candy", c, r, NO_PIECE)
    board.claim(cells)


def obstacle_over_fruit(board, cells, code):
    for c, r in cells:
        board.put("tile_lock", c, r, code)
    board.claim(cells)


# ---------------------------------------------------------------- game modes


@mechanic("time")
def time_mode(board, rng, plan):
    board.mode = 2


@mechanic("dirty fruit")
def dirty_mode(board, rng, plan):
    board.mode = 5


def ice_layers(plan):
    return [code for name, code in (("ice", 1), ("double ice", 2), ("triple ice", 5)) if plan.knows(name)]


def lay_ice(board, rng, plan, codes):
    count = goal_spread(plan, 8, 24, board)
    rows = lower_rows(board, 0.7 if plan.difficulty < 0.3 else 1.0)
    for c, r in board.pick_mirrored(rng, count, rows, keep_entrances=False):
        board.put("tile_jelly", c, r, rng.choice(codes))


@mechanic("ice")
def ice(board, rng, plan):
    """Frozen-cover levels: the ice under the fruit is the goal (modes 3 and 4)."""
    board.mode = 4 if board.mode == 2 else 3
    lay_ice(board, rng, plan, [1])


@mechanic("double ice")
def double_ice(board, rng, plan):
    board.mode = 4 if board.mode == 2 else 3
    lay_ice(board, rng, plan, [2] + ice_layers(plan)[:1])


@mechanic("triple ice")
def triple_ice(board, rng, plan):
    board.mode = 4 if board.mode == 2 else 3
    lay_ice(board, rng, plan, [5, 2])


@mechanic("frozen time level")
def frozen_time(board, rng, plan):
    board.mode = 4
    lay_ice(board, rng, plan, ice_layers(plan) or [1])


# ---------------------------------------------------------------- outline


@mechanic("crossed portals")
def crossed_portals(board, rng, plan):
    portals(board, rng, plan, crossed=True)


@mechanic("portals")
def portals(board, rng, plan, crossed=False):
    """A band of holes across the board; portals carry the fruit over it in
    some columns, the others start again under the band. Crossed portals
    send the fruit of one side to the other."""
    if board.portals:
        return
    if board.h < 7:
        return
    top = rng.between(board.h // 2, board.h - 3)
    band_rows = [top] if rng.chance(0.5) else [top, top - 1]
    below, above = min(band_rows) - 1, max(band_rows) + 1
    columns = [c for c in range(board.w) if board.playable(c, below) and board.kind(c, above) == NORMAL]
    if len(columns) < 2:
        return
    for c in range(board.w):
        for r in band_rows:
            board.make_hole(c, r)
    pairs = [c for c in columns if c < board.w // 2 and rng.chance(0.6)] or [columns[0]]
    pairs = sorted(set(pairs) | {board.w - 1 - c for c in pairs})
    board.mark_entrances()
    crossed = (crossed or plan.knows("crossed portals") and rng.chance(0.3)) and len(pairs) >= 2
    outs = list(reversed(pairs)) if crossed else pairs
    for c_in, c_out in zip(pairs, outs):
        if board.kind(c_in, above) != NORMAL or not board.playable(c_out, below):
            continue
        board.put("tile_bg", c_in, above, PORTAL_IN)
        board.put("tile_bg", c_out, below, PORTAL_OUT)
        board.portals.append(((c_in, above), (c_out, below)))
        board.claim([(c_in, above), (c_out, below)])
    if crossed:
        board.uses("crossed portals")
    board.uses("portals")


@mechanic("air cells")
def air_cells(board, rng, plan):
    """A short line of air in the middle: fruit fall through it."""
    r = rng.between(2, board.h - 3)
    half = rng.between(1, max(1, board.w // 2 - 2))
    cells = []
    for c in range(1, 1 + half):
        for x in (c, board.w - 1 - c):
            if board.kind(x, r) == NORMAL and board.playable(x, r + 1) and board.playable(x, r - 1):
                if board.is_free(x, r):
                    cells.append((x, r))
    for c, r in cells:
        board.make_air(c, r)
    if cells:
        board.uses("air cells")


def make_exits(board):
    """The cells of the bottom row are exits, where at least four cells stand
    above them: an animal that entered right above an exit would leave at
    once, and a basket, which comes back whenever none is on the board, for
    ever."""
    for c in range(board.w):
        stretch = [s for s in board.column_stretches(c) if s[0] == 0]
        if board.kind(c, 0) == NORMAL and stretch and stretch[0][1] >= 3:
            board.put("tile_bg", c, 0, EXIT)


def clear_columns(board):
    """Columns whose cells all stand in one stretch down to an exit."""
    return [c for c in range(board.w) if board.kind(c, 0) == EXIT and len(board.column_stretches(c)) == 1]


def start_animals(board, rng, count, code):
    """Animals in the middle rows of clear columns, where they have the
    shortest way down."""
    columns = clear_columns(board)
    rows = set(range(board.h // 3, max(board.h // 3 + 1, board.h // 2 + 1)))
    cells = [cell for cell in board.pick_mirrored(rng, board.w * board.h, rows) if cell[0] in columns]
    cells = cells[:count]
    for c, r in cells:
        board.put("tile_candy", c, r, code)
    board.claim(cells)
    return cells


# ---------------------------------------------------------------- multi-cell pieces


def place_block(board, rng, code, rows):
    blocks = board.free_blocks(2, 2, rows)
    if not blocks:
        return None
    middle = [b for b in blocks if abs(b[0] + 0.5 - (board.w - 1) / 2) <= 1.5] or blocks
    c, r = rng.choice(middle)
    obstacle_on_empty(board, [(c, r), (c + 1, r), (c, r + 1), (c + 1, r + 1)], code)
    return c, r


@mechanic("boss")
def boss(board, rng, plan):
    if place_block(board, rng, 12, lower_rows(board, 0.6)):
        board.blood = scaled(plan, 8, 26)
        board.add_goal(12, 1)


@mechanic("bomb barrel")
def barrel(board, rng, plan):
    place_block(board, rng, 14, lower_rows(board, 0.8))


def bottom_types(plan):
    known = []
    for name, types in (
        ("hidden pieces 1x1", [1]),
        ("hidden pieces 2x1 and 1x2", [2, 3]),
        ("hidden pieces 2x2", [4]),
        ("hidden pieces 3x2 and 2x3", [5, 6]),
    ):
        if plan.knows(name):
            known += types
    return known or [1]


def hide_pieces(board, rng, plan, types):
    sod = [7, 8] if plan.knows("sod, two layers") else [7]
    wanted = goal_spread(plan, 2, 5)
    placed = 0
    for _ in range(wanted * 4):
        if placed >= wanted:
            break
        kind = rng.choice(types)
        cols, rows = BOTTOM_SHAPES[kind]
        blocks = board.free_blocks(cols, rows, lower_rows(board, 0.8))
        if not blocks:
            continue
        c, r = rng.choice(blocks)
        layer = rng.choice(sod)
        cells = [(c + i, r + j) for i in range(cols) for j in range(rows)]
        for x, y in cells:
            board.put("tile_bottom", x, y, kind)
            board.put("tile_jelly", x, y, layer)
        board.claim(cells)
        placed += 1
    board.add_goal(18, placed)


@mechanic("hidden pieces 1x1")
def bottoms_one(board, rng, plan):
    hide_pieces(board, rng, plan, [1])


@mechanic("hidden pieces 2x1 and 1x2")
def bottoms_two(board, rng, plan):
    hide_pieces(board, rng, plan, [2, 3] + bottom_types(plan)[:1])


@mechanic("hidden pieces 2x2")
def bottoms_four(board, rng, plan):
    hide_pieces(board, rng, plan, [4, 4] + bottom_types(plan))


@mechanic("hidden pieces 3x2 and 2x3")
def bottoms_six(board, rng, plan):
    hide_pieces(board, rng, plan, [5, 6] + bottom_types(plan))


@mechanic("sod, two layers")
def sod_two(board, rng, plan):
    hide_pieces(board, rng, plan, bottom_types(plan))


# ---------------------------------------------------------------- belts

RIGHT, LEFT, UP, DOWN = 4, 3, 1, 2


def belt_run(board, rng, length_lo, rows):
    """A free run of normal cells along a row: (row, first column, last column)."""
    runs = []
    for r in rows:
        start = None
        for c in range(board.w + 1):
            ok = (
                c < board.w
                and board.kind(c, r) == NORMAL
                and board.is_free(c, r)
                and not board.get("tile_special", c, r)
            )
            if ok and start is None:
                start = c
            if not ok and start is not None:
                if c - start >= length_lo:
                    runs.append((r, start, c - 1))
                start = None
    return rng.choice(runs) if runs else None


@mechanic("conveyor belt")
def belt_line(board, rng, plan):
    run = belt_run(board, rng, 4, inner_rows(board))
    if not run:
        return
    r, first, last = run
    direction = rng.choice([RIGHT, LEFT])
    cells = [(c, r) for c in range(first, last + 1)]
    for c, _ in cells:
        board.put("tile_special", c, r, direction)
    board.uses("conveyor belt")


@mechanic("belt loop")
def belt_loop(board, rng, plan):
    """A ring of belts with corners, turning anticlockwise."""
    for _ in range(20):
        width, height = rng.between(2, min(4, board.w - 2)), rng.between(2, 3)
        blocks = board.free_blocks(width, height, inner_rows(board))
        if not blocks:
            continue
        c0, r0 = rng.choice(blocks)
        ring = []
        for c in range(c0, c0 + width - 1):
            ring.append(((c, r0), RIGHT))
        for r in range(r0, r0 + height - 1):
            ring.append(((c0 + width - 1, r), UP))
        for c in range(c0 + width - 1, c0, -1):
            ring.append(((c, r0 + height - 1), LEFT))
        for r in range(r0 + height - 1, r0, -1):
            ring.append(((c0, r), DOWN))
        for (c, r), d in ring:
            board.put("tile_special", c, r, d)
        board.uses("belt loop")
        return


@mechanic("belt jump")
def belt_jump(board, rng, plan):
    """Two belts in opposite directions whose ends jump to each other's start."""
    rows = sorted(inner_rows(board))
    low = belt_run(board, rng, 3, set(rows[: len(rows) // 2]))
    high = belt_run(board, rng, 3, set(rows[len(rows) // 2 + 1 :]))
    if not low or not high:
        return
    (r1, a1, b1), (r2, a2, b2) = low, high
    for c in range(a1, b1 + 1):
        board.put("tile_special", c, r1, RIGHT)
    for c in range(a2, b2 + 1):
        board.put("tile_special", c, r2, LEFT)
    board.belt_jumps += [((b1, r1), (b2, r2)), ((a2, r2), (a1, r1))]
    board.uses("belt jump")


# ---------------------------------------------------------------- obstacles


def hurdle(board, rng, plan, code, lo, hi, over_fruit=False, rows=None, open_only=False):
    rows = rows if rows is not None else inner_rows(board)
    cells = board.pick_mirrored(rng, spread(plan, lo, hi, board), rows, open_only=open_only)
    if over_fruit:
        obstacle_over_fruit(board, cells, code)
    else:
        obstacle_on_empty(board, cells, code)
    return cells


@mechanic("cage")
def cage(board, rng, plan):
    hurdle(board, rng, plan, 1, 4, 12, over_fruit=True)


@mechanic("double cage")
def double_cage(board, rng, plan):
    hurdle(board, rng, plan, 22, 4, 10, over_fruit=True)


@mechanic("stone")
def stone(board, rng, plan):
    hurdle(board, rng, plan, 4, 3, 8)


STONE_LAYERS = [4, 5, 19, 20, 21]  # one to five layers


def stones(board, rng, plan, top):
    layers = STONE_LAYERS[: STONE_LAYERS.index(top) + 1]
    for c, r in board.pick_mirrored(rng, spread(plan, 3, 8, board), inner_rows(board)):
        obstacle_on_empty(board, [(c, r)], top if rng.chance(0.5) else rng.choice(layers))


for _name, _top in (
    ("stone, two layers", 5),
    ("stone, three layers", 19),
    ("stone, four layers", 20),
    ("stone, five layers", 21),
):
    PLACERS[_name] = lambda board, rng, plan, top=_top: stones(board, rng, plan, top)


@mechanic("reinforced stone")
def hard_stone(board, rng, plan):
    hurdle(board, rng, plan, 17, 2, 6)


@mechanic("reinforced stone, two layers")
def hard_stone_two(board, rng, plan):
    for c, r in board.pick_mirrored(rng, spread(plan, 2, 6, board), inner_rows(board)):
        obstacle_on_empty(board, [(c, r)], rng.choice([18, 18, 17]))


@mechanic("ice block")
def ice_block(board, rng, plan):
    hurdle(board, rng, plan, 2, 3, 8)


@mechanic("fruit machine")
def fruit_machine(board, rng, plan):
    code = rng.choice([6, 7, 8])
    hurdle(board, rng, plan, code, 1, 2)


def goal_obstacle(board, rng, plan, code, placed, share, goal, counts):
    """Obstacles that give a goal, low on the board and open on every side."""
    if hurdle(board, rng, plan, code, *placed, rows=lower_rows(board, share), open_only=True):
        board.add_goal(goal, scaled(plan, *counts))


@mechanic("kind-6 fruit machine")
def kind_six_machine(board, rng, plan):
    """Machine 3 throws fruit of kind 6, which no entrance brings: a goal of its own."""
    goal_obstacle(board, rng, plan, 3, (2, 2), 0.5, 6, (3, 6))


@mechanic("ice machine")
def ice_machine(board, rng, plan):
    hurdle(board, rng, plan, 9, 1, 2)


@mechanic("spreading monster")
def monster(board, rng, plan):
    hurdle(board, rng, plan, 10, 1, 3)


@mechanic("add-move obstacle")
def add_move(board, rng, plan):
    hurdle(board, rng, plan, 13, 2, 4, over_fruit=True)


@mechanic("flower")
def flower(board, rng, plan):
    count = goal_spread(plan, 2, 5, board)
    cells = board.pick_mirrored(rng, count, lower_rows(board, 0.7), open_only=True)
    obstacle_on_empty(board, cells, 11)
    board.add_goal(11, len(cells))


@mechanic("soda can")
def soda(board, rng, plan):
    goal_obstacle(board, rng, plan, 15, (1, 3), 0.7, 15, (4, 10))


@mechanic("bubble machine")
def bubble_machine(board, rng, plan):
    goal_obstacle(board, rng, plan, 16, (1, 2), 0.6, 16, (3, 9))


# ---------------------------------------------------------------- covers


@mechanic("dust")
def dust(board, rng, plan):
    for c, r in board.pick_mirrored(rng, spread(plan, 4, 10, board), inner_rows(board)):
        board.put("tile_jelly", c, r, 4)


@mechanic("grass")
def grass(board, rng, plan):
    for c, r in board.pick_mirrored(rng, spread(plan, 6, 14, board), lower_rows(board)):
        board.put("tile_jelly", c, r, 3)


@mechanic("jelly")
def jelly(board, rng, plan):
    seeds = board.pick_mirrored(rng, spread(plan, 2, 4), lower_rows(board, 0.6))
    for c, r in seeds:
        board.put("tile_jelly", c, r, 6)
    room = sum(1 for c, r in board.cells() if board.playable(c, r) and board.get("tile_jelly", c, r) == 0)
    if seeds:
        board.add_goal(17, min(scaled(plan, 8, 22), room * 9 // 10))


# ---------------------------------------------------------------- pieces


@mechanic("bubbles")
def bubbles(board, rng, plan):
    cells = board.pick_mirrored(rng, goal_spread(plan, 6, 14, board), inner_rows(board))
    for c, r in cells:
        board.put("tile_buff", c, r, 1)
    board.claim(cells)
    board.add_goal(16, len(cells))


@mechanic("staged pieces")
def staged(board, rng, plan):
    cells = board.pick_mirrored(rng, goal_spread(plan, 4, 8, board), inner_rows(board), open_only=True)
    second = [cell for i, cell in enumerate(cells) if i % 3 == 2]
    for c, r in cells:
        board.put("tile_candy", c, r, STAGED_2 if (c, r) in second else STAGED_1)
    board.claim(cells)
    firsts = len(cells) - len(second)
    if firsts:
        board.add_goal(10, firsts)
    if rng.chance(0.5) or not firsts:
        board.add_goal(9, len(cells))


@mechanic("firecracker")
def firecracker(board, rng, plan):
    cells = board.pick_mirrored(rng, rng.between(1, 2), lower_rows(board, 0.7), open_only=True)
    for c, r in cells:
        board.put("tile_candy", c, r, FIRECRACKER)
    board.claim(cells)
    if cells:
        board.add_goal(19, scaled(plan, 4, 9))


@mechanic("animals to exits")
def animals(board, rng, plan):
    make_exits(board)
    start = start_animals(board, rng, rng.between(1, 2), ANIMAL)
    if start:
        board.add_goal(8, len(start) + scaled(plan, 1, 3))


def lone_animal(board, rng, plan, code, lo, hi):
    make_exits(board)
    if start_animals(board, rng, 1, code):
        board.add_goal(code, scaled(plan, lo, hi))


@mechanic("basket animal")
def basket(board, rng, plan):
    lone_animal(board, rng, plan, BASKET, 1, 3)


@mechanic("launcher animal")
def launcher(board, rng, plan):
    lone_animal(board, rng, plan, LAUNCHER, 1, 3)


@mechanic("start bombs")
def start_bombs(board, rng, plan):
    cells = board.pick_mirrored(rng, rng.between(1, 3), inner_rows(board))
    for i, (c, r) in enumerate(cells):
        board.bombs.append((c, r, 1 + (i + rng.below(4)) % 4))
    board.claim(cells)


@mechanic("six colours")
def six_colours(board, rng, plan):
    board.colours = 6


# The order in which the mechanics of one level are placed: the outline
# first, then what needs room (blocks, belts), then the rest.
ORDER = [
    "time",
    "dirty fruit",
    "six colours",
    "portals",
    "crossed portals",
    "air cells",
    "frozen time level",
    "ice",
    "double ice",
    "triple ice",
    "animals to exits",
    "basket animal",
    "launcher animal",
    "boss",
    "bomb barrel",
    "hidden pieces 3x2 and 2x3",
    "hidden pieces 2x2",
    "hidden pieces 2x1 and 1x2",
    "hidden pieces 1x1",
    "sod, two layers",
    "belt jump",
    "belt loop",
    "conveyor belt",
    "flower",
    "soda can",
    "bubble machine",
    "kind-6 fruit machine",
    "fruit machine",
    "ice machine",
    "spreading monster",
    "stone",
    "stone, two layers",
    "stone, three layers",
    "stone, four layers",
    "stone, five layers",
    "reinforced stone",
    "reinforced stone, two layers",
    "ice block",
    "cage",
    "double cage",
    "add-move obstacle",
    "staged pieces",
    "firecracker",
    "bubbles",
    "jelly",
    "grass",
    "dust",
    "start bombs",
]
