#!/usr/bin/env python3
"""Draws the launcher's application icon (a gold lozenge on a dark round badge) in seven sizes
and writes them as one .ico file with PNG-compressed images. Deterministic."""
import math
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256)


def png_rgba(n, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = bytearray()
    for y in range(n):
        raw.append(0)
        raw.extend(pixels[y * n * 4:(y + 1) * n * 4])
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def draw(n):
    px = bytearray(n * n * 4)
    ss = 4  # supersampling for smooth edges
    for y in range(n):
        for x in range(n):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    u = (x + (sx + 0.5) / ss) / n * 2 - 1
                    v = (y + (sy + 0.5) / ss) / n * 2 - 1
                    r = math.hypot(u, v)
                    if r > 0.96:
                        continue
                    col = (34, 30, 44)
                    if r > 0.86:
                        col = (150, 118, 70)
                    if abs(u) * 1.25 + abs(v) < 0.66:
                        shade = 0.75 + 0.25 * (-v + 0.66) / 1.32
                        col = (int(236 * shade), int(196 * shade), int(120 * shade))
                    acc[0] += col[0]
                    acc[1] += col[1]
                    acc[2] += col[2]
                    acc[3] += 255
            k = ss * ss
            a = acc[3] / k
            i = (y * n + x) * 4
            if a > 0:
                px[i:i + 4] = bytes((int(acc[0] / k * 255 / a), int(acc[1] / k * 255 / a),
                                     int(acc[2] / k * 255 / a), int(a)))
    return png_rgba(n, px)


def main(path):
    images = [draw(n) for n in SIZES]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for n, data in zip(SIZES, images):
        entries += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(header + entries + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "zo_client.ico")
