#!/usr/bin/env python3
"""Writes a first chain.json from the progression anchors (levels of each floor's first
line, boss floors, gates). Run once; chain.json is then the data that is tuned by hand and
that gen_content.py turns into the maps and the boss and enemy tables.

The chain continues the starter floors of the field (Floor1-Floor3, Uramen1): this writes
Floor4-Floor30 and the hidden side Uramen2-Uramen10."""
import json, math, os

HERE = os.path.dirname(os.path.abspath(__file__))

# first-line level of floor n, geometric between anchors (floors 31-40: the hidden side)
ANCHORS = {1: 1, 2: 6, 3: 18, 4: 40, 5: 75, 6: 125, 8: 280, 10: 520, 12: 850, 15: 1500, 18: 2600,
           21: 4500, 24: 7500, 27: 12500, 30: 21000, 31: 25000, 39: 75000, 40: 90000}
GATES = {8: 300, 12: 1000, 16: 2000, 22: 5000, 27: 10000}
ARCH = ["titan", "blade", "bulwark", "witch"]
THEMES = [(5, "dungeon1"), (11, "dungeon2"), (17, "dungeon3"), (23, "dungeon4"), (30, "dungeon5")]
# Bosses whose strength the simulator asked to move (a factor on their power).
POWER = {"Floor29": 0.85, "Floor30": 0.8}
KNOBS = {"bossDrop": 10, "exp0": 0.05, "exp1": 0.35, "bossScale0": 1.2, "bossScale1": 2.5, "expCurve": 1.5, "bossCurve": 0.9}


def start(n):
    keys = sorted(ANCHORS)
    if n in ANCHORS:
        return ANCHORS[n]
    lo = max(k for k in keys if k < n)
    hi = min(k for k in keys if k > n)
    t = (n - lo) / (hi - lo)
    return ANCHORS[lo] * (ANCHORS[hi] / ANCHORS[lo]) ** t


def sig2(x):
    if x < 10:
        return max(1, round(x))
    e = 10 ** (int(math.log10(x)) - 1)
    return int(round(x / e) * e)


def main():
    floors = []
    boss = 1  # boss 0 guards the field's starter Floor2
    for n in range(4, 40):
        hidden = n > 30
        s0, s1 = start(n), start(n + 1)
        lines = [sig2(s0 * (s1 / s0) ** (j / 3)) for j in range(3)]
        f = {"name": ("Uramen%d" % (n - 29)) if hidden else ("Floor%d" % n),
             "theme": "uramen" if hidden else next(t for m, t in THEMES if n <= m),
             "lines": lines}
        if n in GATES:
            f["gate"] = GATES[n]
        if (n <= 18 and n % 2 == 0) or n >= 19:
            plus = 3 if boss < 9 else (1 if not hidden else 2)
            f["boss"] = {"row": boss, "archetype": ARCH[boss % 4], "power": sig2(1.6 * s1 * POWER.get(f["name"], 1.0)),
                         "plusCount": plus}
            boss += 1
        if n <= 5:
            f["tutorials"] = [10 + n]
        girl = {4: 3, 5: 4, 6: 5, 7: 6, 8: 7, 9: 8, 10: 9, 12: 10, 13: 11, 14: 12, 16: 13, 18: 14,
                20: 15, 22: 16, 25: 17, 28: 18, 33: 19}.get(n)
        if girl is not None:
            lo = [1, 3, 5, 2, 4][girl % 5]
            f["girls"] = [{"number": girl, "min": lo, "max": lo + 4 + girl // 4}]
        yomei = {5: 20, 7: 21, 9: 22, 12: 23, 15: 24, 18: 25, 21: 26, 24: 27, 27: 28, 30: 29, 33: 30, 37: 31}.get(n)
        if yomei is not None:
            f["yomei"] = [yomei]
        if n <= 12:
            f["gold"] = [[40 + n, int(200 * n * n)]]
        if n % 3 == 0:
            f["crystal"] = [[10 + n // 3, 5]]
        if n in (10, 20, 30, 39):
            f["oneDrop"] = [[40 + n, 20]]
        floors.append(f)
    with open(os.path.join(HERE, "chain.json"), "w", encoding="utf-8") as fh:
        json.dump({"knobs": KNOBS, "floors": floors}, fh, ensure_ascii=False, indent=1)
        fh.write("\n")


if __name__ == "__main__":
    main()
