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

What an input changed, for the playthrough's checks:

    playthrough_spot.py SHOT.png page       the screen shown, in one word (menu, modes, maps,
                                            guilds, keys, build, raid, shop, pause, next,
                                            options, end_options, other) or, for another list
                                            of buttons, "list N Y": N rows from y Y
    playthrough_spot.py SHOT.png look X0 Y0 X1 Y1
                                            a digest of the light pixels in the box (text,
                                            digits, icons on the panels): equal pictures, equal
                                            digests
    playthrough_spot.py SHOT.png price X0 Y0 X1 Y1
                                            "red" when the text in the box is drawn red (a price
                                            the gold does not reach), else "white"
    playthrough_spot.py SHOT.png ghost X Y  "refused" when what the hand holds is drawn red on
                                            the cell at (X, Y) (the game will not place it
                                            there), else "clear"
    playthrough_spot.py SHOT.png differs OTHER.png X0 Y0 X1 Y1
                                            the percentage of the box that looks different in
                                            OTHER.png
"""
import hashlib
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
    # The route's light green, not the near-white of a house's walls or a
    # tumkin's face, which the screen draws as bright.
    r, g, b = p
    return (g >= 234 and g - r >= 100) or (g == 255 and b > 150 and g - r >= 50)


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
            # Squared shares: a grid half a tile off finds more cells, each
            # half on soil, and must lose to the one whose cells are whole tiles.
            if cells and (best is None or sum(f * f for f, _, _ in cells) > sum(f * f for f, _, _ in best)):
                best = cells
    return [(x, y) for _, x, y in sorted(best or [], reverse=True)]


def is_tan(p):
    """The wooden buttons of the menus and the shop."""
    r, g, b = p
    return 170 <= r <= 245 and 135 <= g <= 220 and 85 <= b <= 180 and r > g > b


def is_panel(p):
    """The purple of the cards and the shop's panel."""
    r, g, b = p
    return b > r > g and 40 <= b <= 130


def is_bar(p):
    """The top bar of a run, dimmed or not under a menu."""
    r, g, b = p
    return b >= r > g and b <= 80


def part(raw, test, x0, y0, x1, y1):
    """The share of every other pixel in the box that passes `test`."""
    seen = [test(pixel(raw, x, y)) for y in range(y0, y1, 2) for x in range(x0, x1, 2)]
    return sum(seen) / len(seen)


def list_rows(raw):
    """The y of each wooden row of a list menu, judged by its two ends (the text
    sits in the middle)."""
    xs = list(range(224, 258, 3)) + list(range(384, 416, 3))
    ys = [y for y in range(H) if sum(is_tan(pixel(raw, x, y)) for x in xs) >= 0.9 * len(xs)]
    bands = []
    for y in ys:
        if bands and y - bands[-1][1] <= 2:
            bands[-1][1] = y
        else:
            bands.append([y, y])
    return [(a + b) // 2 for a, b in bands if b - a >= 6]


def page(raw):
    rows = list_rows(raw)
    run = is_bar(pixel(raw, 250, 8)) and is_bar(pixel(raw, 390, 8))
    if part(raw, is_tan, 30, 35, 95, 46) > 0.6:  # the Back button
        if part(raw, is_tan, 545, 35, 610, 46) > 0.6:  # Reset all: the options' rows, or the keys' list
            return "options" if len(rows) >= 5 and abs(rows[0] - 108) <= 3 else "keys"
        if part(raw, is_tan, 222, 294, 236, 306) > 0.4 and part(raw, is_tan, 404, 294, 418, 306) > 0.4:  # page arrows
            return "maps" if part(raw, is_grass, 140, 80, 200, 140) > 0.5 else "guilds"
        if part(raw, is_panel, 120, 40, 520, 110) > 0.8:
            return "modes"
    # The shop's panel, by its margins beside the description.
    if run and part(raw, is_panel, 76, 165, 96, 265) > 0.8 and part(raw, is_panel, 544, 165, 564, 265) > 0.8:
        return "shop"
    if run and len(rows) == 5 and abs(rows[0] - 108) <= 3:
        return "pause"
    if len(rows) == 1 and abs(rows[0] - 230) <= 3:
        return "next"
    if len(rows) in (3, 4) and abs(rows[0] - 188) <= 3:
        return "end_options"
    if not run and len(rows) in (3, 4) and abs(rows[-1] - 264) <= 3:
        return "menu"
    if rows:
        return f"list {len(rows)} {rows[0]}"
    if run:
        # The build bar gives way to the map while a raid runs.
        return "build" if part(raw, is_panel, 100, 302, 540, 309) > 0.8 else "raid"
    return "other"


def light_digest(raw, x0, y0, x1, y1):
    bits = bytes(1 if min(pixel(raw, x, y)) > 170 else 0 for y in range(y0, y1) for x in range(x0, x1))
    return hashlib.sha1(bits).hexdigest()[:12]


def is_price_red(p):
    r, g, b = p
    return r > 150 and g < 110 and b < 110


def is_ghost_red(p):
    r, g, b = p
    return r > 190 and g < 70 and b < 70


def main():
    path, what = sys.argv[1], sys.argv[2]
    raw = load(path)
    if what == "page":
        print(page(raw))
        return
    if what in ("look", "price"):
        x0, y0, x1, y1 = (int(v) for v in sys.argv[3:7])
        if what == "look":
            print(light_digest(raw, x0, y0, x1, y1))
        else:
            # The screen's colour fringes edge white text with red: red text is
            # mostly red, white text mostly light.
            box = [pixel(raw, x, y) for y in range(y0, y1) for x in range(x0, x1)]
            red = sum(is_price_red(p) for p in box)
            print("red" if red > sum(min(p) > 170 for p in box) else "white")
        return
    if what == "ghost":
        # The ghost stands on its cell and reaches up to a tile above it.
        x, y = int(sys.argv[3]), int(sys.argv[4])
        red = sum(is_ghost_red(pixel(raw, gx, gy)) for gy in range(max(0, y - 24), min(H, y + 9))
                  for gx in range(max(0, x - 10), min(W, x + 10)))
        print("refused" if red >= 3 else "clear")
        return
    if what == "differs":
        other = load(sys.argv[3])
        x0, y0, x1, y1 = (int(v) for v in sys.argv[4:8])
        box = [(x, y) for y in range(y0, y1) for x in range(x0, x1)]
        differ = sum(1 for x, y in box if max(abs(a - b) for a, b in zip(pixel(raw, x, y), pixel(other, x, y))) > 48)
        print(100 * differ // len(box))
        return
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
