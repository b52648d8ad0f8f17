#!/usr/bin/env python3
"""Writes assets_src/ui/master_tree.json, the built-in master skill tree document.

The game data is ours: 282 nodes over three branches per class, deterministic filler for every
node except the two reference rows (300 and 301), written with CRLF line ends like the shipped file.
Run from the repository root: python3 tools/content_gen/make_master_tree.py
"""
import json

HEADERS = [
    ["PROTECTION", "ARCANE SERENITY", "GRAND WIZARDRY"],
    ["GUARDIAN", "BLADE FURY", "DESTRUCTION"],
    ["GUARDIAN", "SYLVAN GRACE", "HIGH VALKYRIE"],
    ["PROTECTION", "SPELLBLADE", "DUEL MASTER"],
    ["IMPERIAL GUARD", "DODIDUZER", "CONQUEST"],
    ["PROTECTION", "CURSE & PACT", "DIMENSION"],
    ["IRON BODY", "SACRED FIST", "DESTRUCTION"],
]
BRANCH_COUNTS = [60, 133, 89]
EFFECTS = [
    ("Attack Rate Increase", "Attack success rate increases by {val}."),
    ("Maximum SD Increase", "Maximum SD increases by {val}."),
    ("Defence Increase", "Defense increases by {val}."),
    ("Skill Damage Increase", "Skill damage increases by {val}%."),
    ("Maximum Life Increase", "Maximum life increases by {val}."),
    ("Mana Recovery", "Mana recovers by {val}% when a monster is killed."),
    ("Critical Damage Rate", "Critical damage rate increases by {val}%."),
    ("Weapon Mastery", "Weapon attack power increases by {val}."),
]


def curve(first, last, n=20):
    # A concave growth curve from first to last, two decimals.
    out = []
    for i in range(n):
        t = i / (n - 1)
        out.append(round(first + (last - first) * (1 - (1 - t) ** 2), 2))
    return out


def main():
    skills = []
    next_id = 302
    icon = 2
    for branch, count in enumerate(BRANCH_COUNTS, start=1):
        nodes = []
        for k in range(count):
            if branch == 1 and k == 0:
                nodes.append(300)
            elif branch == 1 and k == 1:
                nodes.append(301)
            else:
                nodes.append(next_id)
                next_id += 1
                if next_id % 7 == 0:
                    next_id += 1  # leave gaps: the ids run to 629 with holes
        # Each class takes a window of at most 36 nodes of the branch; the window's order gives the cell.
        window = min(count, 33 if branch == 2 else 26)
        class_cells = {n: [0] * 7 for n in nodes}
        for c in range(7):
            start = 0 if (branch == 1 and c < 6) else (c * 11 + 2) % count
            for pos in range(window):
                n = nodes[(start + pos) % count]
                if n in (300, 301) and c == 6:
                    continue
                cell = (branch - 1) * 36 + pos + 1
                if branch == 1 and c < 6 and pos in (1, 3):
                    cell = 4 if pos == 1 else 2  # node 301 sits in cell 4 of the first six classes
                class_cells[n][c] = cell
        for k, n in enumerate(nodes):
            slots = class_cells[n]
            rank = max(1, min(9, ((max(slots) - 1) % 36) // 4 + 1)) if max(slots) else 1 + k * 9 // count
            req1 = nodes[k - 4] if rank > 1 and k >= 4 and k % 2 == 0 else 0
            skills.append({"n": n, "branch": branch, "rank": rank, "slots": slots, "req1": req1, "k": k})
    # Reference rows.
    out = []
    twenty_count = 0
    for i, s in enumerate(skills):
        n = s["n"]
        name, tip = EFFECTS[i % len(EFFECTS)]
        if n == 300:
            row = {
                "skillId": 300, "name": "Durability Reduction (1)", "group": 1, "rank": 1, "minPoints": 1,
                "maxLevel": 20, "magicIcon": 0, "reqSkill1": 0, "reqSkill2": 0,
                "classSlots": [1, 1, 1, 1, 1, 1, 0], "classArrows": [4, 4, 4, 4, 4, 4, 0],
                "tooltip": "Durability reduction speed of the weapons and armor equipped decreases by {val}%.",
                "values": [18.06, 30.27, 41.64] + curve(50.11, 129.9, 15) + [133.58, 135.24],
                "relatedSkill": 0, "replaceSkill": 0,
            }
        elif n == 301:
            row = {
                "skillId": 301, "name": "PvP Defence Rate Increase", "group": 1, "rank": 1, "minPoints": 1,
                "maxLevel": 20, "magicIcon": 1, "reqSkill1": 0, "reqSkill2": 0,
                "classSlots": [4, 4, 4, 4, 4, 4, 0], "classArrows": [0, 0, 0, 0, 0, 0, 0],
                "tooltip": "PvP defense rate increases by {val}.",
                "values": [614.08] + curve(820.0, 4420.0, 18) + [4598.18],
                "relatedSkill": 0, "replaceSkill": 0,
            }
        else:
            level = 10 if i % 17 == 5 else 20
            row = {
                "skillId": n, "name": f"{name} ({s['branch']}-{s['rank']})", "group": s["branch"],
                "rank": s["rank"], "minPoints": 10 if i % 23 == 11 else 1, "maxLevel": level,
                "magicIcon": (i * 7) % 330, "reqSkill1": s["req1"], "reqSkill2": 0,
                "classSlots": s["slots"],
                "classArrows": [[0, 1, 3, 4, 7][(i + c) % 5] if s["slots"][c] else 0 for c in range(7)],
                "tooltip": tip if i % 24 != 9 else f"{name} is active.",
                "values": curve(1.5 + (i % 9), 12.0 + 3 * (i % 13)),
                "relatedSkill": 0, "replaceSkill": 0,
            }
        out.append(row)
    # Two nodes with a second prerequisite.
    out[70]["reqSkill2"] = out[66]["skillId"]
    out[150]["reqSkill2"] = out[146]["skillId"]
    doc = {
        "schemaVersion": "1.1.0", "maxMasterLevel": 400, "minRequireRankLevel": 10,
        "resetCostZen": 25000000, "resetCostQesh": 1500, "classTreeHeaders": HEADERS, "skills": out,
    }
    text = json.dumps(doc, indent=2, ensure_ascii=False).replace("\n", "\r\n") + "\r\n"
    with open("assets_src/ui/master_tree.json", "w", encoding="utf-8", newline="") as f:
        f.write(text)
    assert len(out) == 282 and len({r["skillId"] for r in out}) == 282
    assert max(r["skillId"] for r in out) <= 629


main()
