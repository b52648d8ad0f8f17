#!/usr/bin/env python3
"""Writes the minimap's built-in data beside this script: the default gates, monster spots, monster
index and NPC spots (a reduced starter set; a server-data folder supplies the full lists) and the
1024 x 1024 satellite and blueprint images of the starting map. Deterministic; pure Python."""
import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

MAP_NAMES = {0: "Varneth", 1: "Dungeon", 2: "Ithmar", 3: "Selvak", 4: "LostTower", 7: "Quorral", 51: "Tiraval"}

# (name, source, target, x1, y1, x2, y2)
GATES = [
    ("VarnethToIthmar", 0, 2, 5, 38, 6, 41),
    ("VarnethToDungeon", 0, 1, 121, 232, 123, 233),
    ("VarnethToSelvak", 0, 3, 214, 245, 216, 247),
    ("DungeonToVarneth", 1, 0, 107, 247, 110, 249),
    ("Dungeon1ToDungeon2", 1, 1, 238, 149, 240, 150),
    ("Dungeon2ToDungeon1", 1, 1, 232, 127, 233, 128),
    ("Dungeon2ToDungeon3A", 1, 1, 1, 17, 3, 18),
    ("Dungeon2ToDungeon3B", 1, 1, 5, 33, 6, 35),
    ("Dungeon3ToDungeon2A", 1, 1, 1, 84, 3, 85),
    ("Dungeon3ToDungeon2B", 1, 1, 29, 126, 30, 128),
    ("IthmarToVarneth", 2, 0, 244, 35, 245, 36),
    ("IthmarToLostTower", 2, 4, 2, 248, 3, 249),
    ("IthmarToTiraval", 2, 51, 163, 245, 164, 246),
    ("SelvakToVarneth", 3, 0, 151, 3, 152, 4),
    ("SelvakToQuorral", 3, 7, 243, 241, 244, 242),
    ("LostTowerToIthmar", 4, 2, 163, 0, 165, 1),
    ("LostTower1ToLostTower2", 4, 4, 190, 6, 191, 8),
    ("LostTower2ToLostTower3", 4, 4, 166, 164, 167, 165),
    ("LostTower3ToLostTower4", 4, 4, 133, 245, 134, 246),
    ("LostTower4ToLostTower5", 4, 4, 133, 135, 134, 136),
    ("LostTower5ToLostTower6", 4, 4, 131, 16, 132, 17),
    ("LostTower6ToLostTower7", 4, 4, 6, 6, 7, 7),
    ("QuorralToSelvak", 7, 3, 9, 10, 11, 11),
    ("QuorralToTiraval", 7, 51, 13, 19, 14, 20),
    ("TiravalToIthmar", 51, 2, 24, 29, 25, 30),
    ("TiravalToQuorral", 51, 7, 247, 149, 248, 150),
    ("SwampNorthEastPortalIn", 56, 56, 200, 40, 202, 42),
    ("SwampNorthEastPortalOut", 56, 56, 120, 120, 122, 122),
    ("ValleyOfWendalToValleyOfWendal", 30, 30, 100, 60, 102, 62),
    ("ValleyOfWendalToValleyOfWendal", 30, 30, 160, 60, 162, 62),
]

# (spot, name, monster id, level, x, y): the starting map's group spots.
GROUPS = [
    (1, "Spider", 1, 2, 183, 128), (2, "Varer Dragon", 2, 4, 212, 119), (3, "Varer Dragon", 2, 4, 217, 161),
    (4, "Spider", 1, 2, 188, 164), (5, "Bull Fighter", 3, 6, 203, 94), (6, "Hound", 4, 9, 173, 87),
    (7, "Hound", 4, 9, 136, 76), (8, "Elite Bull Fighter", 5, 12, 156, 59), (9, "Elite Bull Fighter", 5, 12, 84, 114),
    (10, "Elite Bull Fighter", 5, 12, 49, 120), (11, "Elite Bull Fighter", 5, 12, 72, 143),
    (12, "Giant", 7, 17, 25, 28), (13, "Giant", 7, 17, 50, 21), (14, "Giant", 7, 17, 10, 52), (15, "Giant", 7, 17, 57, 55),
    (16, "Lich", 6, 14, 125, 187), (17, "Lich", 6, 14, 99, 217), (18, "Lich", 6, 14, 93, 175),
    (19, "Skeleton", 8, 19, 158, 175), (20, "Skeleton", 8, 19, 155, 228), (21, "Skeleton", 8, 19, 148, 200),
    (22, "Skeleton", 8, 19, 123, 214), (23, "Skeleton", 8, 19, 181, 212), (24, "Lich", 6, 14, 77, 197),
    (25, "Lich", 6, 14, 50, 186), (26, "Lich", 6, 14, 52, 212),
]

NPCS = [
    (2, "Wandering Merchant Veda", True, 62, 130), (3, "Wandering Merchant Vevuru", True, 183, 137),
    (4, "Potion Girl Vov", True, 127, 86), (5, "Torbik the Blacksmith", True, 116, 141),
    (6, "Rizoz the Barmaid", True, 123, 135), (7, "Quenn the Mage", True, 118, 113), (8, "Guard", False, 131, 88),
    (9, "Guard", False, 173, 125), (10, "Guard", False, 94, 130), (11, "Guard", False, 94, 125),
    (12, "Guard", False, 131, 148), (13, "Safety Guardian", False, 147, 145), (14, "Safety Guardian", False, 146, 110),
    (15, "Shadow Phantom Soldier", False, 96, 129), (17, "Shadow Phantom Soldier", False, 132, 165),
    (18, "Shadow Phantom Soldier", False, 132, 90), (19, "Shadow Phantom Soldier", False, 170, 129),
    (23, "Zovivu David", True, 130, 127), (67, "Viza", True, 127, 129), (24, "Guard", False, 130, 130),
    (25, "Guard", False, 130, 133), (26, "Guard", False, 130, 134), (28, "Guard", False, 127, 146),
]


def write_json(rel, doc):
    path = os.path.join(HERE, rel)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def data_files():
    gates = []
    for i, (name, src, dst, x1, y1, x2, y2) in enumerate(GATES, 1):
        gates.append({"gateId": i, "name": name, "sourceMapId": src, "x1": x1, "y1": y1, "x2": x2, "y2": y2,
                      "targetMapId": dst, "targetX": 0, "targetY": 0, "minLevel": 0})
    write_json("gates.json", {"schemaVersion": "1.1.0", "description": "Portal gates", "portalGates": gates})

    spots = [{"spotId": 1, "monsterId": 601, "codeName": "varneth_warden", "displayName": "Varneth Warden",
              "mapId": 0, "mapName": "Varneth", "wanderRange": 4, "beginPosX": 58, "beginPosY": 145,
              "endPosX": 58, "endPosY": 145, "direction": 0, "quantity": 1, "regenTimeSec": 600,
              "spotType": "boss", "comment": ""}]
    for spot, name, mid, _level, x, y in GROUPS:
        spots.append({"spotId": spot + 1, "monsterId": mid, "codeName": name.lower().replace(" ", "_"),
                      "displayName": name, "mapId": 0, "mapName": "Varneth", "wanderRange": 6,
                      "beginPosX": x - 3, "beginPosY": y - 3, "endPosX": x + 3, "endPosY": y + 3, "direction": 0,
                      "quantity": 8, "regenTimeSec": 30, "spotType": "area", "comment": ""})
    total = sum(s["quantity"] for s in spots)
    write_json("monster_spots.json", {"schemaVersion": "2.0.0", "description": "Monster spots",
                                      "totalSpots": len(spots), "totalSpawnedMonsters": total,
                                      "totalSpawns": total, "spots": spots})

    defs = {}
    for _spot, name, mid, level, _x, _y in GROUPS:
        defs[mid] = (name, level)
    defs[601] = ("Varneth Warden", 24)
    monsters = [{"id": mid, "codeName": n.lower().replace(" ", "_"), "displayName": n, "category": "monster",
                 "level": lv, "defaultMap": 0} for mid, (n, lv) in sorted(defs.items())]
    write_json("monster_index.json", {"schemaVersion": "2.0.0", "description": "Monster definitions",
                                      "totalMonsters": len(monsters), "monsters": monsters})

    npcs = [{"spawnId": s, "npcId": 200 + i, "codeName": n.lower().replace(" ", "_"), "displayName": n,
             "isMerchant": m, "mapId": 0, "mapName": "Varneth", "moveRange": 0, "tileX": x, "tileY": y,
             "direction": 0, "roleComment": ""} for i, (s, n, m, x, y) in enumerate(NPCS)]
    write_json("npc_spots.json", {"schemaVersion": "2.0.0", "description": "NPC spawns", "totalSpawns": len(npcs),
                                  "spots": npcs})


def png(path, w, h, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw.extend(row)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def land_distance(tx, ty):
    """Signed distance in tiles to the coast of the starting map's island (positive on land)."""
    dx, dy = tx - 128.0, ty - 128.0
    a = math.atan2(dy, dx)
    radius = 104.0 + 9.0 * math.sin(3.0 * a + 0.4) + 5.0 * math.cos(7.0 * a)
    return radius - math.hypot(dx, dy)


def images(size=1024):
    sat, blue = [], []
    for py in range(size):
        srow, brow = bytearray(), bytearray()
        for px in range(size):
            # u follows the second tile axis, v the first.
            ty, tx = (px + 0.5) * 256.0 / size, (py + 0.5) * 256.0 / size
            d = land_distance(tx, ty)
            town = math.hypot(tx - 128.0, ty - 128.0)
            if d > 0:
                g = 0.5 + 0.5 * math.sin(tx * 0.21) * math.cos(ty * 0.17)
                r, gg, b = 70 + 30 * g, 105 + 40 * g, 50 + 15 * g
                if town < 22:
                    r, gg, b = 150, 135, 110
            else:
                depth = min(-d / 24.0, 1.0)
                r, gg, b = 40 - 20 * depth, 80 - 30 * depth, 110 - 20 * depth
            srow.extend((int(r), int(gg), int(b), 255))
            sdf = max(0.0, min(1.0, 0.5 + d / 32.0))
            safe = 255 if town < 24 else 0
            brow.extend((safe, 0, int(round(sdf * 255)), 255))
        sat.append(srow)
        blue.append(brow)
    png(os.path.join(HERE, "VarnethSatellite.png"), size, size, sat)
    png(os.path.join(HERE, "VarnethBlueprint.png"), size, size, blue)


if __name__ == "__main__":
    data_files()
    images()
