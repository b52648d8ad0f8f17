#!/usr/bin/env python3
"""Draws the world map's region mask: a 1920 x 1080 RGBA PNG whose red channel holds region + 1
inside each region and 0 elsewhere (green and blue 0, alpha 255).

Each region is the part of the map nearer to its marker anchor than to any other anchor, cut off
at a fixed radius, so every anchor lies inside its own region. Deterministic; standard library only.

Usage: make_region_mask.py OUTPUT.png
"""
import struct
import sys
import zlib

W, H = 1920, 1080
RADIUS = 150.0  # pixels: a point farther than this from every anchor lies in no region

# Marker anchors (fractions of the image), in region order 0..18.
ANCHORS = [
    (0.132, 0.228), (0.365, 0.205), (0.486, 0.212), (0.586, 0.264), (0.525, 0.32),
    (0.654, 0.326), (0.435, 0.448), (0.478, 0.376), (0.556, 0.422), (0.678, 0.446),
    (0.794, 0.556), (0.758, 0.706), (0.576, 0.715), (0.328, 0.822), (0.118, 0.478),
    (0.236, 0.418), (0.238, 0.568), (0.128, 0.672), (0.728, 0.178),
]


def mask_rows():
    points = [(ax * W, ay * H) for ax, ay in ANCHORS]
    r2 = RADIUS * RADIUS
    for y in range(H):
        cy = y + 0.5
        near = [(k, px, (cy - py) ** 2) for k, (px, py) in enumerate(points) if (cy - py) ** 2 < r2]
        row = bytearray(W * 4)
        for x in range(W):
            cx = x + 0.5
            best, region = r2, -1
            for k, px, dy2 in near:
                d = (cx - px) ** 2 + dy2
                if d < best:
                    best, region = d, k
            i = x * 4
            row[i] = region + 1
            row[i + 3] = 255
        yield bytes(row)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_region_mask.py OUTPUT.png")
    raw = b"".join(b"\x00" + row for row in mask_rows())
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(sys.argv[1], "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
