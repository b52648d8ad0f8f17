#!/usr/bin/env python3
"""Writes assets_src/ui/moves.json, the built-in moves document of the warp catalog.

One entry per warp gate: the five keys the client reads (code, subtitle, minLevel, zenCost,
vipOnly) and the gate description the server reads. Pretty-printed with two-space indentation and
CRLF line ends like the realm's own file.
Run from the repository root: python3 tools/content_gen/make_moves_catalog.py
"""
import json

# index, code, displayName, subtitle, category, mapId, gateId, minLevel, maxLevel, zenCost, vipOnly,
# gate rectangle (x1, y1, x2, y2), fallback tile (x, y)
MOVES = [
    (0, 'Arena', 'Arena', 'Gladiator Stadium', 'Hunt', 6, 50, 100, 1000, 350000, True, (72, 156, 75, 164), (72, 160)),
    (1, 'Varneth', 'Varneth', 'Continent of ZO', 'Safe', 0, 17, 10, 1000, 2000, False, (131, 125, 133, 127), (132, 126)),
    (2, 'Selvak', 'Selvak', 'Elven Sanctuary', 'Safe', 3, 27, 10, 1000, 2000, False, (171, 108, 177, 117), (174, 112)),
    (3, 'Tiraval', 'Tiraval', 'Summoner Homeland', 'Safe', 51, 267, 10, 1000, 2000, False, (51, 224, 54, 227), (52, 225)),
    (4, 'Tiraval2', 'Tiraval2', 'Alpine Bridge', 'Hunt', 51, 268, 20, 1000, 5000, False, (99, 55, 100, 57), (99, 56)),
    (5, 'Tiraval3', 'Tiraval3', 'Hero Werewolf Crags', 'Boss', 51, 269, 20, 1000, 6000, False, (191, 148, 193, 150), (192, 149)),
    (6, 'Ithmar', 'Ithmar', 'Glacial Citadel', 'Safe', 2, 22, 20, 1000, 3000, False, (197, 35, 218, 50), (210, 42)),
    (7, 'Ithmar2', 'Ithmar2', 'Northern Snowfield', 'Hunt', 2, 72, 20, 1000, 4500, False, (23, 24, 27, 27), (25, 26)),
    (8, 'Ithmar3', 'Ithmar3', "Ice Queen's Castle", 'Hunt', 2, 73, 20, 1000, 6000, False, (224, 227, 227, 231), (225, 229)),
    (9, 'Ithmar4', 'Ithmar4', 'Western Glacier', 'Boss', 2, 74, 20, 1000, 7500, False, (69, 178, 72, 181), (70, 179)),
    (10, 'Dungeon', 'Dungeon', 'Labyrinth Entrance', 'Hunt', 1, 2, 30, 1000, 6000, False, (107, 247, 110, 247), (108, 247)),
    (11, 'Dungeon2', 'Dungeon2', 'Cavern Catacombs', 'Hunt', 1, 6, 40, 1000, 8000, False, (231, 126, 234, 127), (232, 126)),
    (12, 'Dungeon3', 'Dungeon3', "Gorgon's Sanctum", 'Boss', 1, 10, 50, 1000, 10000, False, (3, 83, 4, 86), (3, 84)),
    (13, 'Quorral', 'Quorral', 'Sunken Sanctuary', 'Safe', 7, 49, 70, 1000, 15000, False, (15, 11, 27, 23), (21, 17)),
    (14, 'Quorral2', 'Quorral2', 'Abyssal Reef', 'Hunt', 7, 75, 80, 1000, 22000, False, (225, 50, 228, 53), (226, 51)),
    (15, 'Quorral3', 'Quorral3', "Hydra's Trench", 'Boss', 7, 76, 90, 1000, 30000, False, (62, 157, 68, 163), (65, 160)),
    (16, 'LostTower', 'LostTower', 'Tower Floor 1', 'Safe', 4, 42, 50, 1000, 12000, False, (203, 70, 213, 81), (208, 75)),
    (17, 'LostTower2', 'LostTower2', 'Tower Floor 2', 'Hunt', 4, 31, 50, 1000, 15000, False, (241, 237, 244, 238), (242, 237)),
    (18, 'LostTower3', 'LostTower3', 'Tower Floor 3', 'Hunt', 4, 33, 50, 1000, 18000, False, (86, 166, 87, 168), (86, 167)),
    (19, 'LostTower4', 'LostTower4', 'Tower Floor 4', 'Hunt', 4, 35, 60, 1000, 22000, False, (87, 86, 88, 89), (87, 87)),
    (20, 'LostTower5', 'LostTower5', 'Tower Floor 5', 'Hunt', 4, 37, 60, 1000, 25000, False, (128, 53, 131, 54), (129, 53)),
    (21, 'LostTower6', 'LostTower6', 'Tower Floor 6', 'Hunt', 4, 39, 70, 1000, 28000, False, (52, 53, 55, 54), (53, 53)),
    (22, 'LostTower7', 'LostTower7', "Skathe's Throne", 'Boss', 4, 41, 70, 1000, 32000, False, (8, 85, 9, 87), (8, 86)),
    (23, 'Sabrun', 'Sabrun', 'Blazing Scorched Wastes', 'Hunt', 8, 57, 140, 1000, 90000, False, (187, 54, 203, 69), (195, 62)),
    (24, 'Sabrun2', 'Sabrun2', 'Iron Wheel Outpost', 'Hunt', 8, 77, 140, 1000, 110000, False, (96, 143, 100, 146), (98, 144)),
    (25, 'Okhar1', 'Okhar1', 'Emerald Witchwood', 'Hunt', 33, 119, 150, 1000, 120000, False, (82, 8, 87, 14), (84, 11)),
    (26, 'Okhar2', 'Okhar2', 'Hell Drevane Sanctuary', 'Hunt', 33, 140, 150, 1000, 140000, False, (186, 173, 190, 177), (188, 175)),
    (27, 'Aurvek', 'Aurvek', 'Celestial Cloud Spire', 'Hunt', 10, 63, 150, 1000, 140000, False, (14, 13, 16, 13), (15, 13)),
    (28, 'Bresmor1', 'Bresmor1', 'Ancient Clockwork Ruins', 'Hunt', 37, 138, 160, 1000, 160000, False, (19, 217, 21, 219), (20, 218)),
    (29, 'Bresmor2', 'Bresmor2', 'Rusted Sentinel Foundry', 'Hunt', 37, 141, 170, 1000, 180000, False, (205, 36, 208, 41), (206, 38)),
    (30, 'Bresmor3', 'Bresmor3', 'Vossa Mech Lab', 'Hunt', 37, 334, 180, 1000, 240000, False, (66, 183, 74, 191), (70, 187)),
    (31, 'BresmorRemain', 'Bresmor Remain', 'Relics of Vossa', 'Hunt', 38, 139, 250, 1000, 260000, False, (71, 104, 72, 107), (71, 105)),
    (32, 'Dunmere1', 'Dunmere1', 'Sandstone Bastion', 'Safe', 80, 335, 200, 1000, 220000, False, (124, 123, 127, 125), (125, 124)),
    (33, 'Dunmere2', 'Dunmere2', 'Dedurovi Ruins', 'Hunt', 81, 344, 220, 1000, 260000, False, (162, 16, 163, 17), (162, 16)),
    (34, 'Yssfal', 'Calvorin', 'Glacial Wasteland', 'Safe', 57, 287, 280, 1000, 300000, False, (222, 211, 225, 212), (223, 211)),
    (35, 'SwampOfCalmness', 'Swamp of Calmness', "Medusa's Marsh", 'Safe', 56, 273, 280, 1000, 300000, False, (135, 105, 142, 111), (138, 108)),
    (36, 'Gorvath', '(Battle) Gorvath', 'Lava Arena', 'Safe', 63, 294, 300, 1000, 300000, False, (120, 129, 126, 134), (123, 131)),
    (37, 'WendalDeep', 'WendalDeep', 'Valley of Wendal', 'Hunt', 30, 106, 100, 1000, 150000, False, (131, 92, 138, 94), (134, 93)),
    (38, 'Hollin', 'Hollin', 'Fortress of the Wolf', 'Safe', 34, 118, 320, 1000, 360000, False, (229, 37, 239, 46), (234, 41)),
    (39, 'Barracks', 'Barracks', 'Threx Garrison', 'Safe', 41, 256, 350, 1000, 400000, False, (29, 79, 31, 82), (30, 80)),
    (40, 'LandOfTrials', 'Land of Trials', 'Morghast & Zarnak Domain', 'Boss', 31, 95, 200, 1000, 250000, False, (60, 10, 69, 19), (64, 14)),
    (41, 'Refuge', 'Refuge of Threx', 'Dark Elf Sanctuary', 'Boss', 42, 257, 350, 1000, 420000, False, (104, 178, 107, 181), (105, 179)),
    (42, 'YssfalHatchery', 'Yssfal Hatchery', "Ivoril's Glacial Lair", 'Boss', 58, 291, 280, 1000, 340000, False, (160, 24, 161, 27), (160, 25)),
]


def main():
    moves = []
    for (index, code, name, subtitle, category, map_id, gate_id, min_level, max_level, zen, vip,
         (x1, y1, x2, y2), (fx, fy)) in MOVES:
        moves.append({
            "index": index, "code": code, "displayName": name, "subtitle": subtitle,
            "category": category, "mapId": map_id, "gateId": gate_id, "minLevel": min_level,
            "maxLevel": max_level, "zenCost": zen, "vipOnly": vip, "gateX1": x1, "gateY1": y1,
            "gateX2": x2, "gateY2": y2, "fallbackX": fx, "fallbackY": fy,
        })
    assert len(moves) == 43 and [m["index"] for m in moves] == list(range(43))
    assert len({m["code"] for m in moves}) == 43
    doc = {"schemaVersion": "2.0.0", "moves": moves}
    text = json.dumps(doc, indent=2, ensure_ascii=False).replace("\n", "\r\n") + "\r\n"
    with open("assets_src/ui/moves.json", "w", encoding="utf-8", newline="") as f:
        f.write(text)


main()
