#!/usr/bin/env python3
"""Draws the app's icon at the sizes given (a rounded sky tile with a white screen and a play
triangle in the app's berry colour), one PNG per size, with the standard library only; the build
runs it: make_icon.py OUT_FOLDER NAME SIZE..., writing OUT_FOLDER/SIZExSIZE/NAME.png."""
import math
import os
import sys

from make_channel_images import png

TOP, BOTTOM = (96, 170, 240), (52, 108, 205)
BERRY = (226, 74, 110)
SAMPLES = 3  # per axis: edges are averaged over SAMPLES² points


def rounded_box(u, v, half, radius):
    """Inside the box |u|,|v| <= half with corners of this radius (coordinates in 0..1 units)."""
    dx, dy = max(0.0, abs(u) - (half - radius)), max(0.0, abs(v) - (half - radius))
    return math.hypot(dx, dy) <= radius


def colour_at(u, v):
    """The RGBA colour at u, v in -0.5..0.5 (v downwards), or None outside the tile."""
    if not rounded_box(u, v, 0.48, 0.11):
        return None
    t = v + 0.5
    colour = [a + (b - a) * t for a, b in zip(TOP, BOTTOM)]
    if rounded_box(u, v + 0.02, 0.30, 0.07):  # the screen
        colour = [255, 255, 255]
        # The play triangle, pointing right, a little right of the centre.
        pu, pv = u - 0.02, v + 0.02
        if -0.10 <= pu <= 0.13 and abs(pv) <= (0.13 - pu) * 0.62:
            colour = list(BERRY)
    if abs(u) <= 0.14 and 0.36 <= v <= 0.40:  # the stand under the screen
        colour = [255, 255, 255]
    return colour


def pixel(size, x, y):
    total, alpha = [0.0, 0.0, 0.0], 0
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            u = (x + (i + 0.5) / SAMPLES) / size - 0.5
            v = (y + (j + 0.5) / SAMPLES) / size - 0.5
            colour = colour_at(u, v)
            if colour is None:
                continue
            alpha += 1
            total = [a + b for a, b in zip(total, colour)]
    if alpha == 0:
        return bytes([0, 0, 0, 0])
    rgb = [round(c / alpha) for c in total]
    return bytes(rgb + [round(255 * alpha / SAMPLES ** 2)])


def main(folder, name, sizes):
    for size in sizes:
        rows = [b"".join(pixel(size, x, y) for x in range(size)) for y in range(size)]
        target = os.path.join(folder, f"{size}x{size}")
        os.makedirs(target, exist_ok=True)
        with open(os.path.join(target, f"{name}.png"), "wb") as out:
            out.write(png(rows, size, size))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], [int(size) for size in sys.argv[3:]])
