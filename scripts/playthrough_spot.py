#!/usr/bin/env python3
"""Finds places on a 640x360 screenshot of the build phase for the playthrough.

    playthrough_spot.py SHOT.png grass      a patch of plain grass, away from the route
    playthrough_spot.py SHOT.png route      plain grass right next to the enemy route
    playthrough_spot.py SHOT.png soil       the centres of the fertile soil tiles
    playthrough_spot.py SHOT.png idle       measures of the idle-tumkin count's and the
                                            population's digits (equal pictures, equal counts)
    playthrough_spot.py SHOT.png same OTHER.png
                                            the percentage of the map view that looks as in
                                            OTHER.png (low when the camera has moved)

Prints one "x y" per line, best first; nothing when none is found. The map is
generated anew for every run, so fixed coordinates will not do.
"""
import subprocess
import sys
from collections import Counter

W, H = 640, 360
TILE = 16


def load(path):
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    if len(raw) != W * H * 3:
        sys.exit(f"{path}: expected a {W}x{H} picture")
    return raw


def pixel(raw, x, y):
    i = (y * W + x) * 3
    return raw[i], raw[i + 1], raw[i + 2]


def on_map(x, y):
    """Inside the map view and clear of the panels drawn over it."""
    if not (48 <= y <= 292 and 8 <= x <= 632):
        return False
    if x < 345 and y < 100:  # the tutorial panel
        return False
    if x < 280 and y > 240:  # the hover description
        return False
    return True


def is_route(p):
    r, g, b = p
    return (g >= 234 and g - r >= 100) or (g == 255 and b > 150)


def is_soil(p):
    r, g, b = p
    return 0x70 <= r <= 0xA0 and 0x4C <= g <= 0x70 and 0x2E <= b <= 0x48 and r > g + 20


def is_grass(p):
    r, g, b = p
    return 150 <= g and g > r + 30 and g > b + 50 and not is_route(p)


def share(raw, test, cx, cy, half):
    """The share of the cell around (cx, cy) whose pixels pass `test`, None off the map."""
    n = 0
    for y in range(cy - half, cy + half):
        for x in range(cx - half, cx + half):
            if not on_map(x, y):
                return None
            n += test(pixel(raw, x, y))
    return n / (4 * half * half)


def soil_cells(raw):
    """Tile centres fully on fertile soil; they also give the tile grid's offset."""
    best = None
    for oy in range(0, TILE, 2):
        for ox in range(0, TILE, 2):
            cells = []
            for cy in range(48 + oy + TILE // 2, 292, TILE):
                for cx in range(8 + ox + TILE // 2, 632, TILE):
                    # The route may run over the field and tint it.
                    f = share(raw, is_soil, cx, cy, TILE // 2)
                    if f is not None and f > 0.4:
                        cells.append((f, cx, cy))
            if cells and (best is None or sum(f for f, _, _ in cells) > sum(f for f, _, _ in best)):
                best = cells
    return [(x, y) for _, x, y in sorted(best or [], reverse=True)]


def main():
    path, what = sys.argv[1], sys.argv[2]
    raw = load(path)
    if what == "idle":
        # The idle count is drawn in red under the middle control button, the
        # population in the top bar.
        def red(x0, y0, x1, y1):
            return sum(1 for y in range(y0, y1) for x in range(x0, x1)
                       if pixel(raw, x, y)[0] > 150 and pixel(raw, x, y)[1] < 140 and pixel(raw, x, y)[2] < 110)
        print(red(584, 28, 602, 42), red(440, 2, 490, 16))
        return
    if what == "same":
        other = load(sys.argv[3])
        seen = [(x, y) for y in range(H) for x in range(W) if on_map(x, y)]
        alike = sum(1 for x, y in seen
                    if max(abs(a - b) for a, b in zip(pixel(raw, x, y), pixel(other, x, y))) <= 8)
        print(100 * alike // len(seen))
        return
    soil = soil_cells(raw)
    if what == "soil":
        for x, y in soil:
            print(x, y)
        return
    ox, oy = (soil[0][0] % TILE, soil[0][1] % TILE) if soil else (8, 8)
    cells = {}
    for cy in range(oy, 300, TILE):
        for cx in range(ox, 640, TILE):
            grass = share(raw, is_grass, cx, cy, TILE // 2)
            route = share(raw, is_route, cx, cy, TILE // 2)
            if grass is not None:
                cells[(cx, cy)] = (grass, route)
    road = {c for c, (_, route) in cells.items() if route > 0.05}
    plain = [c for c, (grass, route) in cells.items() if grass > 0.97 and route == 0]
    if what == "route":
        found = [(x, y) for x, y in plain if any((x + dx, y + dy) in road for dx, dy in
                                                 ((0, TILE), (0, -TILE), (TILE, 0), (-TILE, 0)))]
    else:
        found = [(x, y) for x, y in plain
                 if not any(abs(x - rx) <= 2 * TILE and abs(y - ry) <= 2 * TILE for rx, ry in road)]
    centre = (400, 170)
    found.sort(key=lambda p: (p[0] - centre[0]) ** 2 + (p[1] - centre[1]) ** 2)
    for x, y in found[:20]:
        print(x, y)


if __name__ == "__main__":
    main()
