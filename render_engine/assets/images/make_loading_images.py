#!/usr/bin/env python3
"""Draws the pictures built into the engine for the loading screen and the account-screen
backdrops: the 1920 x 1080 wallpaper, the 1390 x 892 logo with alpha, the character-select stage,
the world-map continent (its region mask is tools/world_map/make_region_mask.py's). Deterministic; needs ffmpeg for the JPEG files.
Run from anywhere; the files are written beside this script."""
import math
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(w, h, pixels, channels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    row = w * channels
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        raw.extend(pixels[y * row:(y + 1) * row])
    colour_type = 6 if channels == 4 else 2
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def write_jpeg(name, w, h, rgb):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.png")
        with open(src, "wb") as f:
            f.write(png(w, h, rgb, 3))
        subprocess.run(["ffmpeg", "-y", "-loglevel", "error", "-i", src, "-q:v", "3", "-pix_fmt", "yuvj420p",
                        os.path.join(HERE, name)], check=True)


def write_png(name, w, h, pixels, channels):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png(w, h, pixels, channels))


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smooth(e0, e1, x):
    k = clamp((x - e0) / (e1 - e0))
    return k * k * (3 - 2 * k)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def hash01(i, salt):
    v = math.sin(i * 12.9898 + salt * 78.233) * 43758.5453
    return v - math.floor(v)


def value_noise_grid(w, h, cells, salt):
    """Smooth value noise sampled on a w x h grid, four octaves, 0..1."""
    out = [0.0] * (w * h)
    amp, total = 1.0, 0.0
    for octave in range(4):
        n = cells << octave
        lattice = [[hash01(x * 131 + y * 977 + octave * 7919, salt) for x in range(n + 2)] for y in range(n + 2)]
        for y in range(h):
            fy = y / h * n
            iy = int(fy)
            ty = fy - iy
            ty = ty * ty * (3 - 2 * ty)
            r0, r1 = lattice[iy], lattice[iy + 1]
            base = y * w
            for x in range(w):
                fx = x / w * n
                ix = int(fx)
                tx = fx - ix
                tx = tx * tx * (3 - 2 * tx)
                a = r0[ix] + (r0[ix + 1] - r0[ix]) * tx
                b = r1[ix] + (r1[ix + 1] - r1[ix]) * tx
                out[base + x] += (a + (b - a) * ty) * amp
        total += amp
        amp *= 0.5
    return [v / total for v in out]


def upsample(grid, gw, gh, w, h):
    out = [0.0] * (w * h)
    for y in range(h):
        fy = y * (gh - 1) / (h - 1)
        iy = min(int(fy), gh - 2)
        ty = fy - iy
        for x in range(w):
            fx = x * (gw - 1) / (w - 1)
            ix = min(int(fx), gw - 2)
            tx = fx - ix
            a = grid[iy * gw + ix] + (grid[iy * gw + ix + 1] - grid[iy * gw + ix]) * tx
            b = grid[(iy + 1) * gw + ix] + (grid[(iy + 1) * gw + ix + 1] - grid[(iy + 1) * gw + ix]) * tx
            out[y * w + x] = a + (b - a) * ty
    return out


def ridge(w, scale, offset, waves):
    """Height (0..1 of the picture, from the top) of a mountain ridge for each column."""
    heights = []
    for x in range(w):
        u = x / w
        v = offset
        for amp, freq, phase in waves:
            v += amp * math.sin(u * freq * scale + phase)
        # Sharpen the peaks a little.
        heights.append(v)
    return heights


def wallpaper():
    w, h = 1920, 1080
    sky_top, sky_mid, horizon = (9, 10, 26), (34, 26, 58), (128, 74, 70)
    ridges = [
        (ridge(w, 1.0, 0.55, [(0.06, 5.0, 0.4), (0.03, 13.0, 1.7), (0.012, 31.0, 0.2)]), (44, 36, 66), 0.35),
        (ridge(w, 1.0, 0.66, [(0.05, 4.0, 2.1), (0.025, 11.0, 0.6), (0.01, 27.0, 2.9)]), (27, 22, 42), 0.2),
        (ridge(w, 1.0, 0.80, [(0.045, 3.0, 4.0), (0.02, 9.0, 1.1), (0.008, 23.0, 0.5)]), (14, 12, 22), 0.0),
    ]
    moon = (0.70 * w, 0.30 * h)
    stars = {}
    for i in range(900):
        sx = int(hash01(i, 1) * w)
        sy = int(hash01(i, 2) * h * 0.62)
        stars[(sx, sy)] = 0.25 + 0.75 * hash01(i, 3) ** 3
    rgb = bytearray(w * h * 3)
    for y in range(h):
        v = y / h
        sky = mix(sky_top, sky_mid, smooth(0.0, 0.45, v))
        sky = mix(sky, horizon, smooth(0.35, 0.72, v) * 0.85)
        for x in range(w):
            c = sky
            dx, dy = (x - moon[0]) / h, (y - moon[1]) / h
            d2 = dx * dx + dy * dy
            glow = math.exp(-d2 * 9.0) * 0.55 + math.exp(-d2 * 160.0) * 0.6
            disc = smooth(0.0034, 0.0030, d2)
            c = (c[0] + 255 * glow * 0.55, c[1] + 255 * glow * 0.47, c[2] + 255 * glow * 0.40)
            c = mix(c, (246, 236, 214), disc)
            s = stars.get((x, y))
            if s:
                c = mix(c, (255, 248, 230), s * (1 - smooth(0.3, 0.62, v)))
            for heights, colour, haze in ridges:
                top = heights[x]
                if v > top:
                    edge = clamp((v - top) * h / 1.5)
                    depth = smooth(top, top + 0.25, v)
                    layer = mix(colour, (colour[0] * 0.55, colour[1] * 0.55, colour[2] * 0.6), depth)
                    layer = mix(layer, horizon, haze * (1 - depth) * 0.5)
                    c = mix(c, layer, edge)
            # Low mist over the valley.
            mist = math.exp(-((v - 0.78) / 0.05) ** 2) * (0.5 + 0.5 * math.sin(x / w * 9.0 + 1.3)) * 0.22
            c = mix(c, (150, 120, 140), mist)
            i = (y * w + x) * 3
            rgb[i] = int(clamp(c[0], 0, 255))
            rgb[i + 1] = int(clamp(c[1], 0, 255))
            rgb[i + 2] = int(clamp(c[2], 0, 255))
    write_jpeg("LoadingWallpaperQel.jpg", w, h, rgb)


def sd_circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def sd_rhombus(px, py, bx, by):
    # Distance to a rhombus centred at the origin with half-diagonals bx, by.
    px, py = abs(px), abs(py)
    ndot = bx * (bx - 2 * px) - by * (by - 2 * py)
    h = clamp(ndot / (bx * bx + by * by), -1.0, 1.0)
    dx, dy = px - 0.5 * bx * (1 - h), py - 0.5 * by * (1 + h)
    d = math.hypot(dx, dy)
    return d if px * by + py * bx - bx * by > 0 else -d


def logo():
    w, h = 1390, 892
    cx, cy = w / 2, h / 2
    px = bytearray(w * h * 4)
    wing_blades = []
    for side in (-1, 1):
        for k in range(5):
            ang = math.radians(-18 + k * 13)
            length = 430 - k * 52
            wing_blades.append((side, ang, length, 26 - k * 2.5))

    def shape(x, y):
        """Signed distance to the emblem (negative inside) and a shade selector."""
        rx, ry = x - cx, y - cy
        ring = abs(math.hypot(rx, ry) - 250) - 26
        star = min(sd_rhombus(rx, ry, 150, 215), sd_rhombus(rx, ry, 215, 60))
        core = sd_circle(x, y, cx, cy, 44)
        d = min(ring, star, core)
        for side, ang, length, half in wing_blades:
            ux = side * rx
            if ux < 240:
                continue
            # The blade: a tapering leaf along the direction `ang` starting at the ring.
            ca, sa = math.cos(ang), math.sin(ang)
            along = (ux - 240) * ca + ry * sa
            across = -(ux - 240) * sa + ry * ca
            if along < -30 or along > length + 30:
                continue
            t = clamp(along / length)
            width = half * (1 - t) ** 0.7 + 1
            blade = max(abs(across) - width, -along, along - length)
            d = min(d, blade)
        return d

    for y in range(h):
        for x in range(w):
            rx, ry = x - cx, y - cy
            if abs(ry) > 300 or abs(rx) > 690:
                continue
            d = shape(x + 0.5, y + 0.5)
            if d > 14:
                continue
            body = clamp(0.5 - d)
            outline = clamp(0.5 - (d - 6)) - body
            shadow = clamp(1 - (d - 6) / 8) * 0.45 if d > 6 else 0.0
            t = clamp((y - (cy - 300)) / 600)
            gold = mix((255, 236, 170), (176, 112, 40), t)
            # A brighter bevel near the edge.
            bevel = smooth(-6, -1, d) * 0.35
            gold = mix(gold, (255, 250, 226), bevel)
            a = body + outline + shadow * (1 - body - outline)
            if a <= 0:
                continue
            col = tuple((g * body + o * outline) / max(body + outline, 1e-6)
                        for g, o in zip(gold, (46, 28, 12))) if body + outline > 0 else (0, 0, 0)
            i = (y * w + x) * 4
            px[i] = int(clamp(col[0], 0, 255))
            px[i + 1] = int(clamp(col[1], 0, 255))
            px[i + 2] = int(clamp(col[2], 0, 255))
            px[i + 3] = int(round(clamp(a) * 255))
    write_png("LoadingLogoQel.png", w, h, px, 4)


def stage():
    w, h = 1280, 720
    rgb = bytearray(w * h * 3)
    for y in range(h):
        v = y / h
        for x in range(w):
            u = x / w
            c = mix((12, 12, 20), (30, 26, 38), smooth(0.0, 0.7, v))
            # Pillars.
            for pxc in (0.12, 0.3, 0.7, 0.88):
                d = abs(u - pxc)
                if d < 0.035 and v < 0.78:
                    shade = 0.6 + 0.4 * math.cos(d / 0.035 * math.pi / 2)
                    c = mix(c, (52 * shade, 46 * shade, 58 * shade), smooth(0.035, 0.03, d))
            # The lit platform: an ellipse around (0.5, 0.8).
            e = ((u - 0.5) / 0.32) ** 2 + ((v - 0.8) / 0.09) ** 2
            if e < 1.2:
                c = mix(c, (78, 70, 84), smooth(1.05, 0.95, e))
                c = mix(c, (120, 108, 110), smooth(0.6, 0.0, e) * 0.6)
            # Light from above.
            beam = math.exp(-((u - 0.5) / (0.09 + 0.12 * v)) ** 2) * smooth(0.95, 0.2, v) * 0.35
            c = (c[0] + 200 * beam, c[1] + 186 * beam, c[2] + 160 * beam)
            i = (y * w + x) * 3
            rgb[i:i + 3] = bytes(int(clamp(k, 0, 255)) for k in c)
    write_jpeg("CharacterSelectStage.jpg", w, h, rgb)


def continent():
    w, h = 1280, 720
    gw, gh = 320, 180
    land_grid = value_noise_grid(gw, gh, 4, 11.0)
    # Keep the land inside the picture: fall off towards the edges.
    for y in range(gh):
        for x in range(gw):
            u, v = x / (gw - 1) - 0.5, y / (gh - 1) - 0.5
            land_grid[y * gw + x] -= (u * u * 1.1 + v * v * 1.8)
    land = upsample(land_grid, gw, gh, w, h)
    detail = upsample(value_noise_grid(gw, gh, 16, 5.0), gw, gh, w, h)
    rgb = bytearray(w * h * 3)
    sea_level = 0.30
    for y in range(h):
        for x in range(w):
            i = y * w + x
            l = land[i] + (detail[i] - 0.5) * 0.08
            if l < sea_level:
                depth = smooth(sea_level, sea_level - 0.15, l)
                c = mix((40, 78, 104), (10, 26, 46), depth)
                c = mix(c, (88, 128, 140), smooth(sea_level - 0.012, sea_level, l) * 0.7)
            else:
                height = smooth(sea_level, sea_level + 0.25, l)
                c = mix((150, 140, 96), (92, 110, 62), smooth(0.0, 0.4, height))
                c = mix(c, (120, 104, 88), smooth(0.55, 0.9, height))
                c = mix(c, (232, 228, 220), smooth(0.92, 1.0, height))
                c = mix(c, (196, 176, 120), smooth(sea_level + 0.01, sea_level, l) * 0.8)
            # Faint chart grid.
            if x % 80 == 0 or y % 80 == 0:
                c = mix(c, (200, 190, 150), 0.12)
            rgb[i * 3:i * 3 + 3] = bytes(int(clamp(k, 0, 255)) for k in c)
    write_jpeg("WorldMapContinent.jpg", w, h, rgb)


if __name__ == "__main__":
    wallpaper()
    logo()
    stage()
    continent()
