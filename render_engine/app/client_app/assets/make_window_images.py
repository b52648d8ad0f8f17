#!/usr/bin/env python3
"""Draws the engine window's own images: the 256 x 256 window icon (the launcher's application
icon at that size) and the 32 x 32 built-in arrow cursor with its tip at pixel (2, 2).
Deterministic; run from this folder."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "zo_client", "assets"))
import make_app_icon  # noqa: E402


def inside(px, py, poly):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def arrow():
    n = 32
    # Outline of a classic pointer, tip at (2, 2); the outline is black, the body white.
    outer = [(2, 2), (2, 25), (8, 19.5), (12.5, 29), (16.5, 27.2), (12.2, 18), (20, 18)]
    inner = [(3.6, 5.6), (3.6, 21.6), (8.4, 17.2), (13.2, 27.0), (14.6, 26.3), (10, 16.6), (16.2, 16.6)]
    px = bytearray(n * n * 4)
    ss = 4
    for y in range(n):
        for x in range(n):
            cover = body = 0
            for sy in range(ss):
                for sx in range(ss):
                    u, v = x + (sx + 0.5) / ss, y + (sy + 0.5) / ss
                    if inside(u, v, outer):
                        cover += 1
                        if inside(u, v, inner):
                            body += 1
            if cover:
                k = ss * ss
                shade = int(255 * body / cover)
                i = (y * n + x) * 4
                px[i:i + 4] = bytes((shade, shade, shade, int(255 * cover / k)))
    # The tip pixel is fully opaque so the hot spot is visible.
    i = (2 * n + 2) * 4
    px[i:i + 4] = bytes((0, 0, 0, 255))
    return make_app_icon.png_rgba(n, px)


def main():
    with open(os.path.join(HERE, "window_icon.png"), "wb") as f:
        f.write(make_app_icon.draw(256))
    with open(os.path.join(HERE, "builtin_cursor.png"), "wb") as f:
        f.write(arrow())


if __name__ == "__main__":
    main()
