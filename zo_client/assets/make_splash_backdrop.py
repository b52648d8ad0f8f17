#!/usr/bin/env python3
"""Draws the launcher's 640x360 splash backdrop (dusk sky, sun glow, three ridges, stars) and
writes it as an 8-bit RGB PNG. Deterministic: the same file every run."""
import math
import struct
import sys
import zlib

W, H = 640, 360


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def ridge(x, seed, base, amp):
    v = 0.0
    for k, (f, a) in enumerate(((0.006, 1.0), (0.017, 0.45), (0.041, 0.2), (0.093, 0.08))):
        v += a * math.sin(x * f + seed * (k + 1) * 1.7)
    return base - amp * v


def pixel(x, y):
    t = y / H
    sky = mix((18, 22, 44), (122, 74, 62), t ** 1.4)
    # sun glow low on the right
    dx, dy = (x - 470) / 640, (y - 205) / 360
    glow = math.exp(-(dx * dx + dy * dy) * 28)
    sky = mix(sky, (246, 196, 120), min(glow * 0.9, 1))
    # stars in the upper sky
    h = ((x * 2654435761) ^ (y * 2246822519)) * 3266489917 & 0xFFFFFFFF
    if y < 150 and (h >> 16) % 701 == 0:
        sky = mix(sky, (230, 230, 240), 0.6 * (1 - y / 150))
    colour = sky
    for seed, base, amp, tone in ((1.3, 190, 26, (58, 44, 60)), (2.9, 225, 22, (36, 30, 44)),
                                  (4.1, 262, 18, (20, 18, 28))):
        top = ridge(x, seed, base, amp)
        if y >= top:
            haze = max(0.0, 1 - (y - top) / 60) * 0.25
            colour = mix(tone, sky, haze)
    # vignette
    vx, vy = (x - W / 2) / (W / 2), (y - H / 2) / (H / 2)
    shade = 1 - 0.35 * min(1.0, (vx * vx + vy * vy) / 2)
    return tuple(max(0, min(255, int(round(c * shade)))) for c in colour)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def main(path):
    rows = bytearray()
    for y in range(H):
        rows.append(0)
        for x in range(W):
            rows.extend(pixel(x, y))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "splash_backdrop.png")
