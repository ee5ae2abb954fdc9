"""Board outlines. Each outline answers the set of hole cells of a board of
the given size; all of them are mirror-symmetric left to right, keep at least
two thirds of the cells, and leave every column stretch an open top, which
becomes an entrance."""


def full(w, h, rng):
    return set()


def corners(w, h, rng):
    """One or two cells cut from each top corner, and sometimes the bottom ones."""
    holes = set()
    depth = rng.between(1, 2 if min(w, h) >= 7 else 1)
    rows = [h - 1] + ([0] if rng.chance(0.5) else [])
    for r in rows:
        for d in range(depth):
            for c in (d, w - 1 - d):
                holes.add((c, r))
                if d == 0 and depth == 2:
                    holes.add((c, r - 1 if r == h - 1 else r + 1))
    return holes


def notch(w, h, rng):
    """A notch in the middle of the top edge."""
    width = 1 if w % 2 == 1 else 2
    if w >= 8 and rng.chance(0.5):
        width += 2
    depth = rng.between(1, 2)
    left = (w - width) // 2
    return {(c, h - 1 - d) for c in range(left, left + width) for d in range(depth)}


def ring(w, h, rng):
    """A hole in the middle of the board."""
    cw = 1 if w % 2 == 1 else 2
    ch = rng.between(1, 2) if h >= 7 else 1
    left, bottom = (w - cw) // 2, (h - ch) // 2
    return {(c, r) for c in range(left, left + cw) for r in range(bottom, bottom + ch)}


def pillars(w, h, rng):
    """Two short columns of holes, mirrored."""
    c = rng.between(1, max(1, w // 2 - 2))
    length = rng.between(2, max(2, h // 2 - 1))
    bottom = rng.between(1, max(1, h - length - 2))
    return {(x, r) for x in (c, w - 1 - c) for r in range(bottom, bottom + length)}


def diamond(w, h, rng):
    """The corners cut on the diagonal."""
    cut = 2 if min(w, h) >= 8 else 1
    holes = set()
    for i in range(cut):
        for j in range(cut - i):
            for c in (i, w - 1 - i):
                holes.add((c, h - 1 - j))
                holes.add((c, j))
    return holes


def cross(w, h, rng):
    """A plus sign: square corners cut."""
    k = 2 if min(w, h) >= 8 else 1
    holes = set()
    for i in range(k):
        for j in range(k):
            for c in (i, w - 1 - i):
                holes.add((c, j))
                holes.add((c, h - 1 - j))
    return holes


def hourglass(w, h, rng):
    """The sides pinched in at mid height."""
    mid = h // 2
    holes = {(0, mid), (w - 1, mid)}
    if h >= 7:
        holes |= {(0, mid - 1), (w - 1, mid - 1)}
    if w >= 8 and rng.chance(0.5):
        holes |= {(1, mid), (w - 2, mid)}
    return holes


def split(w, h, rng):
    """A wall of holes up the middle, open at the bottom."""
    cw = 1 if w % 2 == 1 else 2
    left = (w - cw) // 2
    top = h - 1
    bottom = rng.between(2, max(2, h // 2))
    return {(c, r) for c in range(left, left + cw) for r in range(bottom, top + 1)}


def steps(w, h, rng):
    """Both top corners stepped down towards the sides."""
    holes = set()
    depth = min(3, w // 3)
    for i in range(depth):
        for r in range(h - (depth - i), h):
            holes |= {(i, r), (w - 1 - i, r)}
    return holes


# Outline names as the design tables use them.
OUTLINES = {
    "full": full,
    "corners": corners,
    "notch": notch,
    "ring": ring,
    "pillars": pillars,
    "diamond": diamond,
    "cross": cross,
    "hourglass": hourglass,
    "split": split,
    "steps": steps,
}

