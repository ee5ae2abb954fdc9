"""The generator's own checks on a board before it is written: the codes the
board reads, whole multi-cell pieces, fed columns, belt chains that close,
and goals the board can produce. The test suite makes the same checks on the
committed files (tests/board/SampleLevelsTest.cpp)."""

from board import (
    AIR,
    BOTTOM_SHAPES,
    EMPTY_CELL_OBSTACLES,
    ENTRANCE,
    EXIT,
    HOLE,
    PORTAL_IN,
    PORTAL_OUT,
)

CODES = {
    "tile_bg": set(range(7)),
    "tile_candy": {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 13, 14, 19},
    "tile_jelly": set(range(9)),
    "tile_lock": set(range(23)),
    "tile_bottom": set(range(7)),
    "tile_buff": {0, 1},
    "tile_special": set(range(5)),
}
STEP = {1: (0, 1), 2: (0, -1), 3: (-1, 0), 4: (1, 0)}
# Goal codes a level may list.
GOAL_CODES = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}


def belt_cell(board, cell):
    c, r = cell
    return board.inside(c, r) and board.kind(c, r) not in (HOLE, AIR) and board.get("tile_special", c, r) != 0


def next_belt_cell(board, cell):
    """The board's route from one belt cell to the next (Box::getNextTileByDirection)."""
    ins = [a for a, _ in board.belt_jumps]
    if cell in ins:
        return board.belt_jumps[ins.index(cell)][1]
    dx, dy = STEP[board.get("tile_special", *cell)]
    ahead = (cell[0] + dx, cell[1] + dy)
    if belt_cell(board, ahead):
        return ahead

    def fed(c, r):
        return any(
            board.inside(x, y) and board.get("tile_special", x, y) == d
            for x, y, d in ((c + 1, r, 3), (c - 1, r, 4), (c, r + 1, 2), (c, r - 1, 1))
        )

    c, r = cell[0] - dx, cell[1] - dy
    while board.inside(c, r):
        if belt_cell(board, (c, r)) and not fed(c, r):
            return (c, r)
        c, r = c - dx, r - dy
    return None


def belt_problems(board):
    problems, visited = [], set()
    for c in range(board.w):
        for r in range(board.h):
            if not belt_cell(board, (c, r)) or (c, r) in visited:
                continue
            chain, at, closed = [(c, r)], (c, r), False
            while True:
                nxt = next_belt_cell(board, at)
                if nxt == (c, r):
                    closed = True
                    break
                if nxt is None or nxt in visited or nxt in chain:
                    break
                chain.append(nxt)
                at = nxt
            visited.update(chain)
            if not closed:
                problems.append("the belt from (%d, %d) does not close" % (c, r))
    return problems


def goal_problems(board):
    problems = []
    count = lambda grid, value: sum(1 for c, r in board.cells() if board.get(grid, c, r) == value)  # noqa: E731
    exits = count("tile_bg", EXIT)
    codes = [code for code, _ in board.goals]
    if len(set(codes)) != len(codes):
        problems.append("a goal is listed twice")
    entries = len(codes) + (1 if board.mode in (3, 4) else 0)
    if entries > 4:
        problems.append("%d goals do not fit the goal panel" % entries)
    for code, n in board.goals:
        if code not in GOAL_CODES or n <= 0:
            problems.append("goal %d of %d" % (code, n))
        elif code <= 5 and code >= board.colours:
            problems.append("fruit goal %d with %d colours" % (code, board.colours))
        elif code == 6 and not count("tile_lock", 3):
            problems.append("fruit goal 6 without a machine that makes it")
        elif code == 8 and not exits:
            problems.append("animals without an exit")
        elif code in (13, 14) and (not exits or not count("tile_candy", code)):
            problems.append("goal %d without its animal and an exit" % code)
        elif code == 9 and n > count("tile_candy", 9) + count("tile_candy", 10):
            problems.append("more second stages than staged pieces")
        elif code == 10 and n > count("tile_candy", 10):
            problems.append("more first stages than staged pieces")
        elif code == 11 and n > count("tile_lock", 11):
            problems.append("more flowers than the board has")
        elif code == 12 and n > count("tile_lock", 12) // 4:
            problems.append("more bosses than the board has")
        elif code == 15 and not count("tile_lock", 15):
            problems.append("soda goal without a can")
        elif code == 16 and n > count("tile_buff", 1) and not count("tile_lock", 16):
            problems.append("more bubbles than the board has")
        elif code == 17 and not count("tile_jelly", 6):
            problems.append("jelly goal without jelly")
        elif code == 18 and n > len(bottom_pieces(board)):
            problems.append("more hidden pieces than the board has")
        elif code == 19 and not count("tile_candy", 19):
            problems.append("firecracker goal without a firecracker")
    if board.mode in (3, 4) and not any(board.get("tile_jelly", c, r) in (1, 2, 5) for c, r in board.cells()):
        problems.append("a frozen-cover level without ice")
    return problems


def bottom_pieces(board):
    """Lower-left cells of the hidden pieces, as the board scans them."""
    taken, pieces = set(), []
    for r in range(board.h):
        for c in range(board.w):
            kind = board.get("tile_bottom", c, r)
            if kind == 0 or (c, r) in taken:
                continue
            cols, rows = BOTTOM_SHAPES[kind]
            cells = {(c + i, r + j) for i in range(cols) for j in range(rows)}
            taken |= cells
            pieces.append(((c, r), kind, cells))
    return pieces


def check(board):
    problems = []
    for name, codes in CODES.items():
        for c, r in board.cells():
            if board.get(name, c, r) not in codes:
                problems.append("%s %d at (%d, %d)" % (name, board.get(name, c, r), c, r))
    if not 4 <= board.colours <= 6:
        problems.append("%d colours" % board.colours)
    movable = 0
    playable = 0
    for c, r in board.cells():
        kind, piece, lock = board.kind(c, r), board.get("tile_candy", c, r), board.get("tile_lock", c, r)
        if kind in (HOLE, AIR):
            if any(board.get(g, c, r) for g in CODES if g != "tile_bg"):
                problems.append("something on the hole at (%d, %d)" % (c, r))
            continue
        playable += 1
        if lock in EMPTY_CELL_OBSTACLES and piece != 0:
            problems.append("a piece under obstacle %d at (%d, %d)" % (lock, c, r))
        if kind in (ENTRANCE, EXIT, PORTAL_IN, PORTAL_OUT) and lock:
            problems.append("an obstacle on the entrance, exit or portal at (%d, %d)" % (c, r))
        if piece == 1 and lock == 0:
            movable += 1
        top = r == board.h - 1 or board.kind(c, r + 1) == HOLE
        if top and kind not in (ENTRANCE, PORTAL_OUT):
            problems.append("the column top (%d, %d) is not fed" % (c, r))
    if movable < playable // 2:
        problems.append("only %d of %d cells hold a fruit that can move" % (movable, playable))
    for code in (12, 14):
        for c, r in board.cells():
            if board.get("tile_lock", c, r) != code:
                continue
            block = None
            for x, y in ((c, r), (c - 1, r), (c, r - 1), (c - 1, r - 1)):
                cells = [(x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)]
                if all(board.inside(*p) and board.get("tile_lock", *p) == code for p in cells):
                    block = cells
            if block is None:
                problems.append("obstacle %d at (%d, %d) is not in a 2 x 2 block" % (code, c, r))
    if any(board.get("tile_lock", c, r) == 12 for c, r in board.cells()) and board.blood is None:
        problems.append("a boss without bloodOfMonster")
    for (c, r), kind, cells in bottom_pieces(board):
        for x, y in cells:
            if not board.inside(x, y) or board.get("tile_bottom", x, y) != kind:
                problems.append("hidden piece %d at (%d, %d) is not whole" % (kind, c, r))
            elif board.get("tile_jelly", x, y) not in (7, 8):
                problems.append("hidden piece at (%d, %d) without sod" % (x, y))
    for a, b in board.portals:
        if board.kind(*a) != PORTAL_IN or board.kind(*b) != PORTAL_OUT:
            problems.append("portal pair %s %s" % (a, b))
    for c, r, bomb in board.bombs:
        if board.get("tile_candy", c, r) != 1 or board.get("tile_lock", c, r) or not 1 <= bomb <= 4:
            problems.append("start bomb at (%d, %d)" % (c, r))
    return problems + belt_problems(board) + goal_problems(board)
