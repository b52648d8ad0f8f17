#!/usr/bin/env python3
"""Writes zo_vfx/maps/aurvek_tables_data.cpp: the sky map's 335 sky spots and its 256 x 256 light
mask, the two constant tables of the sky-map effects.

Deterministic (one 32-bit xorshift, no library randomness); standard library only. The spots keep
the map's four known rows and spread the rest over the sky map's area; the mask has a zero border
ring, zero holes whose edges step 11, 23, 34 up to the base level 45, and about 500 separate brighter
patches (the largest some 2,600 cells, peaks up to 255). Prints the tables' statistics.

Run from the repository root: python3 tools/content_gen/make_aurvek_tables.py [OUTPUT.cpp]
"""
import math
import sys
from collections import deque

SIDE = 256
SPOT_COUNT = 335
BASE = 45
STEPS = (11, 23, 34)  # Chebyshev distance 1, 2, 3 from a zero cell


class Xorshift:
    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF or 0x6C078965

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s

    def unit(self):
        return self.next() / 4294967296.0

    def range(self, lo, hi):
        return lo + (hi - lo) * self.unit()


# ---------------------------------------------------------------- sky spots

FIXED_SPOTS = {
    0: (15.13, 1.35, 15.598),
    2: (12.033, 1.35, 11.212),
    200: (57.5, 1.35, 79.5),
    334: (96.5, 1.35, 80.5),
}
# Rows that pin the table's extremes so that its ranges are exactly the map's.
EXTREME_SPOTS = {
    1: (3.55, 1.35, 14.25),
    57: (104.5, 1.35, 121.75),
    113: (41.5, 1.35, 10.64),
    171: (22.5, 1.35, 246.5),
    233: (70.25, -0.45, 160.5),
    289: (88.75, 4.6, 201.25),
}


def make_spots():
    rng = Xorshift(0x5EC0A1)
    spots = []
    for i in range(SPOT_COUNT):
        x = round(rng.range(3.55, 104.5), 3)
        z = round(rng.range(10.64, 246.5), 3)
        y = 1.35 if rng.unit() < 0.86 else round(rng.range(-0.45, 4.6), 2)
        group = rng.next() % 6
        factor = round(rng.range(0.14, 1.96), 2)
        if i in FIXED_SPOTS:
            x, y, z = FIXED_SPOTS[i]
        if i in EXTREME_SPOTS:
            x, y, z = EXTREME_SPOTS[i]
        if i == 10:
            group, factor = 0, 0.14
        if i == 11:
            group, factor = 5, 1.96
        spots.append((x, y, z, group, factor))
    return spots


# ---------------------------------------------------------------- light mask

def make_mask():
    rng = Xorshift(0xA0B7E4)
    zero = bytearray(SIDE * SIDE)
    for i in range(SIDE):
        for j in (0, SIDE - 1):
            zero[i * SIDE + j] = 1
            zero[j * SIDE + i] = 1

    # Holes: wobbly discs until about 9 % of the map is zero.
    target_zero = int(0.09 * SIDE * SIDE)
    while sum(zero) < target_zero:
        cx, cz = rng.range(14, 242), rng.range(14, 242)
        r = rng.range(6.0, 16.0)
        lobes, phase = 2 + rng.next() % 4, rng.range(0, 6.283)
        for z in range(int(cz - r * 1.3) - 1, int(cz + r * 1.3) + 2):
            for x in range(int(cx - r * 1.3) - 1, int(cx + r * 1.3) + 2):
                if not (0 < x < SIDE - 1 and 0 < z < SIDE - 1):
                    continue
                dx, dz = x + 0.5 - cx, z + 0.5 - cz
                edge = r * (1.0 + 0.25 * math.sin(lobes * math.atan2(dz, dx) + phase))
                if dx * dx + dz * dz < edge * edge:
                    zero[z * SIDE + x] = 1

    # Chebyshev distance to the nearest zero cell, by breadth-first search over 8 neighbours.
    dist = [10 ** 6] * (SIDE * SIDE)
    queue = deque()
    for k in range(SIDE * SIDE):
        if zero[k]:
            dist[k] = 0
            queue.append(k)
    while queue:
        k = queue.popleft()
        z, x = divmod(k, SIDE)
        for dz in (-1, 0, 1):
            for dx in (-1, 0, 1):
                nz, nx = z + dz, x + dx
                if 0 <= nz < SIDE and 0 <= nx < SIDE and dist[nz * SIDE + nx] > dist[k] + 1:
                    dist[nz * SIDE + nx] = dist[k] + 1
                    queue.append(nz * SIDE + nx)

    mask = bytearray(SIDE * SIDE)
    for k in range(SIDE * SIDE):
        d = dist[k]
        mask[k] = 0 if d == 0 else STEPS[d - 1] if d <= 3 else BASE

    # Patches: each cell of a patch and the ring around it must be plain base cells far from the
    # steps, so every patch stays a separate island of brighter cells.
    taken = bytearray(SIDE * SIDE)

    def try_patch(cx, cz, r, peak):
        cells = []
        for z in range(int(cz - r) - 1, int(cz + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                dx, dz = x + 0.5 - cx, z + 0.5 - cz
                d = math.sqrt(dx * dx + dz * dz)
                if d < r:
                    cells.append((x, z, d))
        if not cells:
            return 0
        for x, z, _ in cells:
            for nz in (z - 1, z, z + 1):
                for nx in (x - 1, x, x + 1):
                    if not (0 <= nx < SIDE and 0 <= nz < SIDE):
                        return 0
                    k = nz * SIDE + nx
                    if dist[k] < 5 or taken[k]:
                        return 0
        for x, z, d in cells:
            k = z * SIDE + x
            taken[k] = 1
            mask[k] = max(BASE + 1, min(255, int(round(peak - (peak - BASE - 4) * (d / r) ** 2))))
        return len(cells)

    sizes = []
    while not sizes:  # the largest patch first, where it fits
        n = try_patch(rng.range(40, 216), rng.range(40, 216), 28.8, 255)
        if n:
            sizes.append(n)
    while len(sizes) < 500:
        r = rng.range(0.8, 2.6)
        n = try_patch(rng.range(4, 252), rng.range(4, 252), r, rng.range(58, 255))
        if n:
            sizes.append(n)
    return mask, sizes


def patch_components(mask):
    seen = bytearray(SIDE * SIDE)
    sizes = []
    for k in range(SIDE * SIDE):
        if mask[k] > BASE and not seen[k]:
            seen[k] = 1
            stack, n = [k], 0
            while stack:
                c = stack.pop()
                n += 1
                z, x = divmod(c, SIDE)
                for nz, nx in ((z - 1, x), (z + 1, x), (z, x - 1), (z, x + 1)):
                    if 0 <= nz < SIDE and 0 <= nx < SIDE:
                        m = nz * SIDE + nx
                        if mask[m] > BASE and not seen[m]:
                            seen[m] = 1
                            stack.append(m)
            sizes.append(n)
    return sizes


def fmt_float(v):
    s = repr(float(v))
    return s + "f"


def write(path, spots, mask):
    out = []
    out.append("// Generated by tools/content_gen/make_aurvek_tables.py; do not edit by hand.")
    out.append('#include "zo_vfx/maps/aurvek_tables.h"')
    out.append("")
    out.append("namespace zo {")
    out.append("")
    out.append("const std::array<SkySpot, kSkySpotCount> kSkySpots = {{")
    for x, y, z, group, factor in spots:
        out.append("    {%s, %s, %s, %d, %s}," % (fmt_float(x), fmt_float(y), fmt_float(z), group, fmt_float(factor)))
    out.append("}};")
    out.append("")
    out.append("// Row z, column x.")
    out.append("alignas(64) const std::array<uint8_t, kSkyLightMaskSide * kSkyLightMaskSide> kSkyLightMask = {{")
    for z in range(SIDE):
        row = mask[z * SIDE:(z + 1) * SIDE]
        out.append("    " + ",".join(str(v) for v in row) + ",")
    out.append("}};")
    out.append("")
    out.append("}  // namespace zo")
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "zo_vfx/maps/aurvek_tables_data.cpp"
    spots = make_spots()
    mask, _ = make_mask()
    comps = patch_components(mask)
    n = SIDE * SIDE
    print("spots %d, x %.3f..%.3f, z %.3f..%.3f, y %.2f..%.2f" % (
        len(spots), min(s[0] for s in spots), max(s[0] for s in spots), min(s[2] for s in spots),
        max(s[2] for s in spots), min(s[1] for s in spots), max(s[1] for s in spots)))
    print("mask: base %.3f, zero %.3f, steps %.3f, patches %d (largest %d, peak %d)" % (
        mask.count(BASE) / n, mask.count(0) / n, sum(mask.count(v) for v in STEPS) / n, len(comps), max(comps),
        max(mask)))
    write(path, spots, mask)


if __name__ == "__main__":
    main()
