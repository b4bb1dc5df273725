#!/usr/bin/env python3
"""Draws the bundled channel thumbnails: a soft two-colour tile with rounded corners and a simple
white shape, written as PNG with the standard library only. Run from the project root."""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT, RADIUS = 480, 270, 36

# file name, top colour, bottom colour, shape
TILES = [
    ("pbs_kids", (86, 156, 235), (60, 110, 200), "circle"),
    ("big_buck_bunny", (124, 196, 110), (70, 150, 80), "heart"),
    ("super_simple_songs", (255, 196, 90), (240, 150, 60), "note"),
    ("cocomelon", (250, 130, 130), (220, 90, 110), "circle"),
    ("comptines", (190, 140, 230), (140, 100, 200), "note"),
    ("nat_geo_kids", (255, 214, 80), (235, 170, 40), "star"),
    ("scishow_kids", (90, 200, 200), (50, 150, 170), "triangle"),
    ("sesame_street", (120, 200, 120), (60, 160, 100), "star"),
    ("numberblocks", (240, 120, 90), (210, 80, 80), "square"),
    ("alphablocks", (120, 140, 240), (90, 100, 210), "triangle"),
    # The thumbnail of a channel the parent adds, until a capture replaces it.
    ("ChannelScreenshotBase", (200, 200, 210), (160, 160, 175), "circle"),
]


def inside_rounded(x, y):
    dx = max(0.0, max(RADIUS - x, x - (WIDTH - RADIUS)))
    dy = max(0.0, max(RADIUS - y, y - (HEIGHT - RADIUS)))
    return max(0.0, min(1.0, RADIUS + 0.5 - math.hypot(dx, dy)))


def in_shape(shape, x, y):
    cx, cy, r = WIDTH / 2, HEIGHT / 2, 78
    u, v = (x - cx) / r, (y - cy) / r
    if shape == "circle":
        return u * u + v * v <= 1
    if shape == "square":
        return abs(u) <= 0.8 and abs(v) <= 0.8
    if shape == "triangle":
        return -0.85 <= v <= 0.85 and abs(u) <= (v + 0.85) / 1.7
    if shape == "heart":
        v = -v + 0.2
        return (u * u + v * v - 0.7) ** 3 - u * u * v ** 3 <= 0
    if shape == "star":
        angle = math.atan2(v, u) + math.pi / 2
        edge = 0.55 + 0.45 * (0.5 + 0.5 * math.cos(5 * angle))
        return math.hypot(u, v) <= edge
    if shape == "note":
        head = (u + 0.35) ** 2 / 0.16 + (v - 0.55) ** 2 / 0.09 <= 1
        stem = 0.0 <= u <= 0.14 and -0.9 <= v <= 0.55
        flag = 0.0 <= u <= 0.6 and -0.9 <= v <= -0.65
        return head or stem or flag
    raise ValueError(shape)


def pixel(top, bottom, shape, x, y):
    t = y / (HEIGHT - 1)
    color = [round(a + (b - a) * t) for a, b in zip(top, bottom)]
    # A faint sun glow in the corner, then the white shape with a soft shadow.
    glow = max(0.0, 1 - math.hypot(x - WIDTH * 0.85, y - HEIGHT * 0.2) / 140) * 0.35
    color = [round(c + (255 - c) * glow) for c in color]
    if in_shape(shape, x - 6, y - 6):
        color = [round(c * 0.85) for c in color]
    if in_shape(shape, x, y):
        color = [255, 255, 255]
    alpha = round(inside_rounded(x + 0.5, y + 0.5) * 255)
    return bytes(color + [alpha])


def png(rows, width=WIDTH, height=HEIGHT):
    """The PNG file of RGBA rows (bytes of width * 4 each)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main(folder):
    for name, top, bottom, shape in TILES:
        rows = [b"".join(pixel(top, bottom, shape, x, y) for x in range(WIDTH)) for y in range(HEIGHT)]
        with open(f"{folder}/{name}.png", "wb") as out:
            out.write(png(rows))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/Channels/Images")
