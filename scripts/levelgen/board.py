"""One level under construction: its grids, lists and goals, the placement
helpers the mechanics use, and the level file it writes.

Cells are (column, row) with row 0 at the bottom, as the board reads them; the
file lists the grids top row first."""

# Cell kinds ("tile_bg").
HOLE, NORMAL, ENTRANCE, EXIT, AIR, PORTAL_IN, PORTAL_OUT = range(7)
PLAYABLE = {NORMAL, ENTRANCE, EXIT, PORTAL_IN, PORTAL_OUT}

# Pieces ("tile_candy").
NO_PIECE, RANDOM_FRUIT, ANIMAL = 0, 1, 2
STAGED_2, STAGED_1, BASKET, LAUNCHER, FIRECRACKER = 9, 10, 13, 14, 19

# Obstacles ("tile_lock") that stand on a cell without a piece.
EMPTY_CELL_OBSTACLES = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21}

GRIDS = ["tile_bg", "tile_candy", "tile_jelly", "tile_lock", "tile_bottom", "tile_buff", "tile_special"]

# Block sizes (columns, rows) of the hidden bottom pieces by type.
BOTTOM_SHAPES = {1: (1, 1), 2: (2, 1), 3: (1, 2), 4: (2, 2), 5: (3, 2), 6: (2, 3)}


class Board:
    def __init__(self, width, height):
        self.w = width
        self.h = height
        self.grids = {name: [[0] * width for _ in range(height)] for name in GRIDS}
        self.mode = 1
        self.colours = 5
        self.limit = 0
        self.blood = None
        self.goals = []  # [code, count], in the order the goal panel shows them
        self.portals = []  # [(in cell, out cell)]
        self.belt_jumps = []  # [(in cell, out cell)]
        self.bombs = []  # [(c, r, bomb type)]
        self.mechanics = []  # names, for the table of first levels
        self.reserved = set()  # cells a mechanic claimed, kept free of others

    # ---------------------------------------------------------------- cells

    def get(self, grid, c, r):
        return self.grids[grid][r][c]

    def put(self, grid, c, r, value):
        self.grids[grid][r][c] = value

    def inside(self, c, r):
        return 0 <= c < self.w and 0 <= r < self.h

    def cells(self):
        return [(c, r) for r in range(self.h) for c in range(self.w)]

    def kind(self, c, r):
        return self.get("tile_bg", c, r) if self.inside(c, r) else HOLE

    def playable_count(self):
        return sum(1 for c, r in self.cells() if self.playable(c, r))

    def playable(self, c, r):
        return self.kind(c, r) in PLAYABLE

    def is_free(self, c, r):
        """A playable cell nothing has been put on yet, apart from its fruit
        and a belt (what is on a belt cell rides the belt)."""
        return (
            self.playable(c, r)
            and (c, r) not in self.reserved
            and self.get("tile_candy", c, r) == RANDOM_FRUIT
            and self.get("tile_lock", c, r) == 0
            and self.get("tile_jelly", c, r) == 0
            and self.get("tile_bottom", c, r) == 0
            and self.get("tile_buff", c, r) == 0
        )

    def mirror(self, c, r):
        return self.w - 1 - c, r

    # ---------------------------------------------------------------- outline

    def set_outline(self, holes):
        """Every cell not in holes is a cell holding a random fruit; the top
        cell of each column's stretch becomes an entrance."""
        for c, r in self.cells():
            hole = (c, r) in holes
            self.put("tile_bg", c, r, HOLE if hole else NORMAL)
            self.put("tile_candy", c, r, NO_PIECE if hole else RANDOM_FRUIT)
        self.mark_entrances()

    def mark_entrances(self):
        for c, r in self.cells():
            if self.kind(c, r) == NORMAL and self.kind(c, r + 1) == HOLE:
                self.put("tile_bg", c, r, ENTRANCE)

    def make_hole(self, c, r):
        for name in GRIDS:
            self.put(name, c, r, 0)

    def make_air(self, c, r):
        self.put("tile_bg", c, r, AIR)
        self.put("tile_candy", c, r, NO_PIECE)

    def column_stretches(self, c):
        """(bottom row, top row) of each run of cells in column c, air included."""
        runs, start = [], None
        for r in range(self.h + 1):
            open_cell = r < self.h and self.kind(c, r) != HOLE
            if open_cell and start is None:
                start = r
            if not open_cell and start is not None:
                runs.append((start, r - 1))
                start = None
        return runs

    # ---------------------------------------------------------------- placement

    def candidates(self, rows=None, keep_entrances=True, exclude_mirror_axis=False):
        out = []
        for c, r in self.cells():
            if rows is not None and r not in rows:
                continue
            if not self.is_free(c, r):
                continue
            if keep_entrances and self.kind(c, r) in (ENTRANCE, EXIT, PORTAL_IN, PORTAL_OUT):
                continue
            if exclude_mirror_axis and self.w % 2 == 1 and c == self.w // 2:
                continue
            out.append((c, r))
        return out

    def is_open(self, c, r):
        """All four neighbours are cells: matches can reach it from every side."""
        return all(self.playable(x, y) for x, y in ((c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1)))

    def pick_mirrored(self, rng, count, rows=None, keep_entrances=True, open_only=False):
        """Up to count free cells, in pairs mirrored left to right where the
        board allows, so that a level looks designed."""
        chosen = []
        pool = self.candidates(rows, keep_entrances)
        if open_only:
            pool = [cell for cell in pool if self.is_open(*cell)] or pool
        order = rng.shuffled(pool)
        for c, r in order:
            if len(chosen) >= count:
                break
            if (c, r) in chosen:
                continue
            twin = self.mirror(c, r)
            if twin != (c, r) and twin in pool and twin not in chosen and len(chosen) + 2 <= count:
                chosen += [(c, r), twin]
            elif twin == (c, r) or twin not in pool:
                chosen.append((c, r))
        for cell in order:
            if len(chosen) >= count:
                break
            if cell not in chosen:
                chosen.append(cell)
        return chosen

    def free_blocks(self, width, height, rows=None):
        """Lower-left cells of blocks of free cells (no entrance, exit or portal)."""
        out = []
        for c in range(self.w - width + 1):
            for r in range(self.h - height + 1):
                block = [(c + i, r + j) for i in range(width) for j in range(height)]
                if rows is not None and any(y not in rows for _, y in block):
                    continue
                if all(
                    self.is_free(x, y) and self.kind(x, y) == NORMAL and not self.get("tile_special", x, y)
                    for x, y in block
                ):
                    out.append((c, r))
        return out

    def claim(self, cells):
        self.reserved.update(cells)

    def add_goal(self, code, count):
        count = int(count)
        if count <= 0:
            return
        for goal in self.goals:
            if goal[0] == code:
                goal[1] += count
                return
        self.goals.append([code, count])

    def uses(self, name):
        if name not in self.mechanics:
            self.mechanics.append(name)

    # ---------------------------------------------------------------- output

    def json_text(self):
        """The level file, in the layout of the hand-made levels."""

        def grid_text(name):
            rows = ["\t\t[" + ",".join(str(v) for v in self.grids[name][r]) + "]" for r in reversed(range(self.h))]
            return "[\n" + ",\n".join(rows) + "\n\t]"

        def pairs(cells):
            return "[" + ", ".join("[%d, %d]" % cell for cell in cells) + "]"

        members = [
            ("gameModeName", str(self.mode)),
            ("boxWidth", str(self.w)),
            ("boxHeight", str(self.h)),
            ("numberOfColours", str(self.colours)),
            ("Limit", str(self.limit)),
        ]
        if self.blood is not None:
            members.append(("bloodOfMonster", str(self.blood)))
        members.append(("randomSeed", "0"))
        goals = ", ".join('{"candyType": %d, "candyNum": %d}' % (code, count) for code, count in self.goals)
        members.append(("candyTarget", "[" + goals + "]"))
        for name in GRIDS:
            if name in ("tile_bg", "tile_candy") or any(v for row in self.grids[name] for v in row):
                members.append((name, grid_text(name)))
        if self.belt_jumps:
            members.append(("conveyorBeltsIn", pairs(a for a, _ in self.belt_jumps)))
            members.append(("conveyorBeltsOut", pairs(b for _, b in self.belt_jumps)))
        if self.portals:
            members.append(("portalsIn", pairs(a for a, _ in self.portals)))
            members.append(("portalsOut", pairs(b for _, b in self.portals)))
        if self.bombs:
            members.append(("bomb", "[" + ", ".join("[%d, %d, %d]" % b for b in self.bombs) + "]"))
        return "{\n" + ",\n".join('\t"%s": %s' % m for m in members) + "\n}\n"
