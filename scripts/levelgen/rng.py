"""A small random source of our own (splitmix64), so that the generated levels
stay the same whatever Python version runs the generator."""

MASK = (1 << 64) - 1


def _mix(z):
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9 & MASK
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB & MASK
    return z ^ (z >> 31)


class Rng:
    """Random draws keyed by a name: Rng(120, "shape") always draws the same."""

    def __init__(self, *key):
        state = 0x9E3779B97F4A7C15
        for part in key:
            for byte in str(part).encode():
                state = _mix(state ^ byte)
            state = _mix(state ^ 0xFF)
        self.state = state

    def next64(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        return _mix(self.state)

    def below(self, n):
        """A whole number from 0 to n - 1."""
        if n <= 0:
            raise ValueError("below() needs a positive bound")
        return self.next64() % n

    def between(self, lo, hi):
        """A whole number from lo to hi, both included."""
        return lo + self.below(hi - lo + 1)

    def chance(self, p):
        return self.next64() < p * (1 << 64)

    def choice(self, items):
        items = list(items)
        return items[self.below(len(items))]

    def shuffled(self, items):
        items = list(items)
        for i in range(len(items) - 1, 0, -1):
            j = self.below(i + 1)
            items[i], items[j] = items[j], items[i]
        return items

    def sample(self, items, k):
        return self.shuffled(items)[:k]

    def weighted(self, pairs):
        """One value of [(value, weight), ...], by weight."""
        total = sum(w for _, w in pairs)
        pick = self.below(total)
        for value, weight in pairs:
            if pick < weight:
                return value
            pick -= weight
        return pairs[-1][0]
