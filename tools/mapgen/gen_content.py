#!/usr/bin/env python3
"""Turns chain.json (the floors: encounter lines, bosses, gates, themes) into the shipped
content: the floor maps of the main chain and the hidden side under assets/maps/, and the
six master tables under assets/Table/. Deterministic: the same chain gives the same files.

    tools/mapgen/gen_content.py [--assets DIR]

Tune with tools/sim (vorlane-sim), which reads the maps and tables this writes."""
import argparse, json, math, os, random

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# ---------------------------------------------------------------- tables

TIER_LEVEL = [1, 60, 120, 200, 320, 480, 700, 1000, 1400, 1900, 2600, 3500, 4600, 6000, 7800, 10000,
              13000, 16500, 21000, 26000, 32000, 39000, 47000, 56000, 64000, 75000, 88000, 100000,
              115000, 130000, 150000, 170000]
TIER_PRICE = [100, 300, 600, 1000, 1800, 2600, 4000, 6500, 11000, 20000, 36000, 60000, 110000, 180000,
              300000, 420000, 560000, 700000, 800000, 900000, 1000000, 1050000, 1100000, 1150000, 1200000,
              1250000, 1300000, 1350000, 1400000, 1450000, 1500000, 1550000]
WEAPON_NAMES = ["木剑", "铜剑", "铁剑", "钢剑", "骑士剑", "阔剑", "银剑", "战斧", "秘银剑", "符文剑",
                "烈焰剑", "寒冰剑", "雷霆剑", "圣银剑", "龙牙剑", "星辰剑", "暗影剑", "王者之剑", "精灵剑",
                "破军剑", "天罚剑", "苍穹剑", "灭世剑", "神威剑", "虚空剑", "永恒剑", "混沌剑", "创世剑",
                "极光剑", "神谕剑", "无双剑", "终焉剑"]
ARMOUR_NAMES = ["布衣", "皮甲", "铜甲", "铁甲", "锁子甲", "钢甲", "骑士铠", "银铠", "秘银铠", "符文铠",
                "烈焰铠", "寒冰铠", "雷霆铠", "圣银铠", "龙鳞铠", "星辰铠", "暗影铠", "王者铠", "精灵铠",
                "破军铠", "天罚铠", "苍穹铠", "灭世铠", "神威铠", "虚空铠", "永恒铠", "混沌铠", "创世铠",
                "极光铠", "神谕铠", "无双铠", "终焉铠"]
SPECIAL_WEAPONS = ["勇者之剑", "魔王之刃", "天使之翼剑", "妖刀村正", "圣剑", "星之杖", "冥王镰", "彩虹剑"]
SPECIAL_ARMOURS = ["勇者之铠", "魔王之衣", "天使之羽衣", "妖狐之衣", "圣铠", "星之袍", "冥王铠", "彩虹衣"]
# specials: (tier their numbers follow, star)
SPECIAL_TIER = [3, 7, 11, 15, 19, 23, 27, 31]


def star_for_tier(t):
    return 1 if t < 4 else 2 if t < 9 else 3 if t < 15 else 4 if t < 20 else 5


def soubi_rows(names, specials, armour):
    rows = []
    f = 0.7 if armour else 1.0
    for t, lv in enumerate(TIER_LEVEL):
        status = 6 if t == 0 else int(lv * f)
        if armour and t == 0:
            status = 4
        rows.append(dict(StarRate=star_for_tier(t), Name=names[t], Status=status, StatusRate=5 * t,
                         StanStatus=max(2, int(0.25 * lv * f)), StanStatusRate=3 * t,
                         Value=int(TIER_PRICE[t] * (0.9 if armour else 1.0)) if t else 0))
    for i, st in enumerate(SPECIAL_TIER):
        lv = TIER_LEVEL[st] * 1.15
        rows.append(dict(StarRate=min(5, 3 + i // 3), Name=specials[i], Status=int(lv * f), StatusRate=5 * st + 10,
                         StanStatus=int(0.35 * lv * f), StanStatusRate=3 * st + 10, Value=-1))
    return rows


def write_soubi(path, rows, en):
    with open(path, "w", encoding="utf-8") as fh:
        fh.write("StarRate,SortIndex,ImageNumber,Name_ja,Name_en,Name_chu,Name_ind,Name_kan,Status,StatusRate,"
                 "StanStatus,StanStatusRate,Value\n")
        for i, r in enumerate(rows):
            fh.write("%d,%d,%d,%s,%s %d,%s,,,%d,%d,%d,%d,%d\n" % (
                r["StarRate"], i, i, r["Name"], en, i, r["Name"], r["Status"], r["StatusRate"], r["StanStatus"],
                r["StanStatusRate"], r["Value"]))


STAT_NAMES = ["生命", "力量", "守护", "迅捷", "灵巧", "魔力", "幸运"]


def akuse_rows():
    """(StarRate, SelectAkuse, SelectAdd, SelectStatus, Amount, Value, name)"""
    rows = []
    sizes = [("Ⅰ", 1, 1), ("Ⅱ", 2, 4), ("Ⅲ", 3, 16), ("Ⅳ", 4, 60)]
    base_flat = [50, 20, 15, 10, 15, 15, 15]
    for s in range(7):  # flat charms, four sizes per stat
        for (roman, star, mul) in sizes:
            rows.append((star, 0, 0, s, base_flat[s] * mul, 500 * mul * mul, STAT_NAMES[s] + "护符·" + roman))
    for s in range(7):  # percent rings
        for (roman, star, amount, price) in [("Ⅰ", 2, 10, 20000), ("Ⅱ", 4, 25, 600000)]:
            rows.append((star, 0, 1, s, amount, price, STAT_NAMES[s] + "之戒·" + roman))
    rows += [(2, 1, 0, 0, 10, 8000, "万能护符·Ⅰ"), (4, 1, 0, 0, 200, 900000, "万能护符·Ⅱ"),
             (3, 1, 1, 0, 5, 150000, "万能之戒·Ⅰ"), (5, 1, 1, 0, 12, -1, "万能之戒·Ⅱ")]
    rows += [(1, 2, 0, 0, 40, 1500, "经验之徽·Ⅰ"), (3, 2, 0, 0, 800, 120000, "经验之徽·Ⅱ"),
             (2, 2, 1, 0, 10, 15000, "经验之冠·Ⅰ"), (3, 2, 1, 0, 25, 250000, "经验之冠·Ⅱ"),
             (5, 2, 1, 0, 50, -1, "贤者之冠")]
    rows += [(1, 3, 0, 0, 60, 1200, "金币之徽·Ⅰ"), (3, 3, 0, 0, 1500, 100000, "金币之徽·Ⅱ"),
             (2, 3, 1, 0, 15, 12000, "金币之冠·Ⅰ"), (4, 3, 1, 0, 40, 400000, "金币之冠·Ⅱ")]
    rows += [(3, 4, 0, 0, 1, 60000, "延命沙漏·Ⅰ"), (4, 4, 0, 0, 2, 900000, "延命沙漏·Ⅱ"),
             (5, 4, 0, 0, 3, -1, "永生沙漏")]
    rows += [(2, 5, 0, 0, 3, 30000, "寻宝罗盘·Ⅰ"), (4, 5, 0, 0, 8, 700000, "寻宝罗盘·Ⅱ")]
    rows += [(1, 6, 1, 0, 4, 3000, "隐身斗篷·Ⅰ"), (3, 6, 1, 0, 8, 90000, "隐身斗篷·Ⅱ"),
             (5, 6, 1, 0, 14, -1, "隐身斗篷·Ⅲ"), (1, 6, 0, 0, 10, 800, "招魔铃")]
    rows += [(1, 7, 0, 0, 20, 2000, "疾风靴·Ⅰ"), (3, 7, 0, 0, 50, 80000, "疾风靴·Ⅱ")]
    # rows 62 and 63: the pair the boot folds together, one effect
    pair = (4, 0, 1, 6, 15, -1, "幸运女神的祝福")
    rows = rows[:62] + [pair, pair] + rows[62:]
    return rows


def write_akuse(path, rows):
    with open(path, "w", encoding="utf-8") as fh:
        fh.write("StarRate,SortIndex,ImageNumber,SelectAkuse,SelectAdd,SelectStatus,Amount,Value,Name_ja,Name_en,"
                 "Name_chu,Name_ind,Name_kan\n")
        for i, r in enumerate(rows):
            fh.write("%d,%d,%d,%d,%d,%d,%d,%d,%s,Accessory %d,%s,,\n" % (r[0], i, i, r[1], r[2], r[3], r[4], r[5], r[6], i, r[6]))


GIRLS = [  # (SelectStatus, SelectAdd, Amount, name)
    (0, 0, 20, "艾莉丝"), (1, 1, 10, "莉莉娅"), (0, 1, 15, "索菲亚"), (7, 1, 15, "米娅"),
    (2, 1, 15, "艾米莉"), (8, 1, 30, "夏洛特"), (4, 1, 25, "克洛伊"), (6, 1, 25, "露娜"),
    (5, 1, 25, "诺拉"), (3, 1, 20, "伊莎贝拉"), (9, 1, 3, "薇薇安"), (7, 0, 500, "奥利维亚"),
    (1, 1, 20, "艾薇"), (7, 1, 30, "塞西莉亚"), (0, 1, 30, "阿米莉亚"), (8, 0, 5000, "佐伊"),
    (1, 1, 30, "格蕾丝"), (7, 1, 45, "黛安娜"), (6, 1, 50, "菲奥娜"), (1, 1, 45, "爱丽儿")]


def write_girls(path):
    with open(path, "w", encoding="utf-8") as fh:
        fh.write("SortIndex,ImageString,SelectStatus,SelectAdd,Amount,Name_ja,Name_en,Name_chu,Name_ind,Name_kan\n")
        for i, (s, a, amt, name) in enumerate(GIRLS):
            fh.write("%d,face%d,%d,%d,%d,%s,Heroine %d,%s,,\n" % (i, i, s, a, amt, name, i, name))


ENEMY_TYPES = [0, 1, 4, 3, 6, 0, 2, 7, 5, 9, 8]
ARCH_FACTORS = {  # HP, ATK, DEF, SPD, DEX, MGP, LUCK
    "titan": [50, 6, 4, 1.2, 1.0, 1.1, 1.1],
    "blade": [36, 7.2, 3.6, 1.38, 1.1, 1.1, 1.1],
    "bulwark": [44, 5.4, 5, 1.2, 1.0, 1.1, 1.1],
    "witch": [40, 6, 4, 1.2, 1.1, 1.375, 1.32],
}

# Enemy rows. The field's starter floors use rows 0-6 (Floor1-Floor3, levels 1-20), 20-21
# (Uramen1) and 30-39 (their rare kinds); boss 0 guards Floor2. The chain's floor k uses
# rows 40 + 2k .. 40 + 2k + 3 (line j draws rows 40 + 2k + j and the next), its floor rare
# enemy is FLOOR_RARE[k // 2] and its lines' very rare enemy VERY_RARE by depth.
CHAIN_ROW0 = 40
FLOOR_RARE = list(range(7, 20)) + list(range(22, 27))
VERY_RARE = [27, 28, 29]
STARTER_ROWS = {0: 1, 1: 2, 2: 3, 3: 6, 4: 8, 5: 12, 6: 20, 20: 100, 21: 100}


def very_rare_row(k, n):
    return VERY_RARE[min(2, 3 * k // n)]


def tier_for_level(lv):
    t = 0
    while t + 1 < len(TIER_LEVEL) and TIER_LEVEL[t + 1] <= lv * 1.3:
        t += 1
    return t


def normal_row(r, lv, depth, knobs):
    typ = ENEMY_TYPES[r % len(ENEMY_TYPES)]
    hexp = knobs["exp0"] + (knobs["exp1"] - knobs["exp0"]) * depth ** knobs["expCurve"]
    hgold = 1.0 + 1.2 * depth
    if r % 7 == 6:  # the gilded kind: rich in gold, a little poorer in experience
        hgold, hexp = 2.5, hexp * 0.8
    nxt = min(31, tier_for_level(lv) + 1)
    drop = (2, (r * 7) % 60, 2) if r % 5 == 4 else (r % 2, nxt, 3 + (r % 3))
    return (typ, hgold, hexp, drop)


def write_enemies(path, floors, knobs):
    n = len(floors)
    rows = [None] * 120
    for r, lv in STARTER_ROWS.items():
        rows[r] = normal_row(r, lv, 0.0, knobs)
    for r in range(30, 40):  # the starter floors' rare kinds
        rows[r] = (10, 3.0, 2.0, (2, r - 30, 10))
    for k, f in enumerate(floors):
        depth = (k + 3) / (n + 2)
        for j in range(4):
            r = CHAIN_ROW0 + 2 * k + j
            lv = f["lines"][min(j, len(f["lines"]) - 1)]
            if rows[r] is None or j < 2:
                rows[r] = normal_row(r, lv, depth, knobs)
    for i, r in enumerate(FLOOR_RARE):  # the floors' rare kinds, one per two floors
        depth = min(1.0, (2 * i + 3) / (n + 2))
        rows[r] = (10, 3.0 + 2 * depth, 2.0 + 2 * depth, (2, (i * 11) % 62, 10))
    for i, r in enumerate(VERY_RARE):  # very rare kinds: rich, and they carry a special
        rows[r] = (11, 5.0, 5.0, (i % 2, 32 + 2 * i + 1, 20))
    for r in range(120):
        if rows[r] is None:
            rows[r] = normal_row(r, 10, 0.0, knobs)
    with open(path, "w", encoding="utf-8") as fh:
        fh.write("ImageString,Type,HoseiGold,HoseiExp,DropSyurui,DropNumber,DropRate\n")
        for i, (typ, g, e, (k, dn, rate)) in enumerate(rows):
            fh.write("%d,%d,%.2f,%.2f,%d,%d,%g\n" % (i, typ, g, e, k, dn, rate))


def write_bosses(path, floors, knobs):
    # boss 0 guards the field's Floor2, whose last line is level 12
    bosses = {0: {"lines": [12], "boss": {"row": 0, "archetype": "titan", "power": 35, "plusCount": 3}}}
    for f in floors:
        if "boss" in f:
            bosses[f["boss"]["row"]] = f
    with open(path, "w", encoding="utf-8") as fh:
        fh.write("ImageString,Type,HoseiGold,HoseiExp,DropSyurui,DropNumber,DropRate,Hp,Atk,Def,Spd,Dex,Mgp,Luk,PlusCount\n")
        for row in range(max(bosses) + 1):
            f = bosses[row]
            b = f["boss"]
            k = (row / 29.0) ** knobs["bossCurve"]
            strength = knobs["bossScale0"] + (knobs["bossScale1"] - knobs["bossScale0"]) * k
            scale = strength * b["power"] / f["lines"][-1]  # the boss fights at the level of the last line
            fac = [x * scale for x in ARCH_FACTORS[b["archetype"]]]
            special = 32 + (row % 8)
            fh.write("%d,0,2.0,2.0,%d,%d,%g,%s,%d\n" % (
                row, row % 2, special, knobs.get("bossDrop", 25), ",".join("%.3f" % x for x in fac), b["plusCount"]))


# ---------------------------------------------------------------- maps

W = 15
TOP = 6          # wall rows + arrival room
BAND = 5         # rows per encounter line
TAIL = 6         # boss gate, exit room
T_FLOOR, T_PATH, T_SHADOW, T_WALL, T_WALLTOP, T_EDGE, T_DOWN, T_UP, T_ROCK = 0, 3, 4, 8, 10, 11, 20, 21, 13
T_FLOOR_B, T_FLOOR_C, T_PILLAR, T_OBSTACLE, T_STONES, T_CRACK, T_BANNER, T_COBWEB = 1, 2, 12, 14, 18, 19, 27, 30
T_CARPET, T_BONES, T_STATUE, T_PILLAR_BROKEN, T_PUDDLE, T_GRATE, T_EMPTY = 42, 43, 44, 45, 46, 47, 31
# Floors from Floor4 on take these layouts in turn, so that walking down the chain meets
# halls of pillars, rooms joined by doorways, winding corridors and open caverns.
LAYOUTS = ["pillars", "rooms", "corridors", "cavern"]


def prop(name, value):
    if isinstance(value, bool):
        t = "bool"
    elif isinstance(value, int):
        t = "int"
    elif isinstance(value, float):
        t = "float"
    else:
        t = "string"
    return {"name": name, "type": t, "value": value}


class MapBuilder:
    def __init__(self, height):
        self.h = height
        self.ground = [T_FLOOR] * (W * height)
        self.walls = [31] * (W * height)
        self.objects = []
        self.next_id = 1

    def tile(self, layer, x, y, t):
        layer[y * W + x] = t

    def obj(self, type_, name, x, y, w=1.0, h=1.0, **props):
        o = {"id": self.next_id, "name": name, "type": type_, "x": x * 32, "y": y * 32, "width": w * 32,
             "height": h * 32, "rotation": 0, "visible": True,
             "properties": [prop(k, v) for k, v in props.items()]}
        if w == 0 and h == 0:  # a point object stands at the centre of its tile
            o.update(point=True, x=(x + 0.5) * 32, y=(y + 0.5) * 32)
        self.next_id += 1
        self.objects.append(o)
        return o

    def blocked(self, x, y):
        return self.walls[y * W + x] != T_EMPTY

    def reachable_from(self, x, y):
        seen, todo = {(x, y)}, [(x, y)]
        while todo:
            cx, cy = todo.pop()
            for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                if 0 <= nx < W and 0 <= ny < self.h and (nx, ny) not in seen and not self.blocked(nx, ny):
                    seen.add((nx, ny))
                    todo.append((nx, ny))
        return seen

    def object_cells(self, o):
        x0, y0 = int(o["x"] // 32), int(o["y"] // 32)
        if o.get("point"):
            return {(x0, y0)}
        return {(x, y) for x in range(x0, x0 + max(1, int(o["width"] // 32)))
                for y in range(y0, y0 + max(1, int(o["height"] // 32)))}

    def unreachable(self, map_name):
        """The objects the hero cannot walk to (or stand beside) from the first start point."""
        first = next(o for o in self.objects if o["type"] == "StartPoint")
        seen = self.reachable_from(*next(iter(self.object_cells(first))))
        out = []
        for o in self.objects:
            if o["type"] == "LineCanvas":
                continue
            cells = self.object_cells(o)
            near = cells | {(x + dx, y + dy) for (x, y) in cells for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))}
            if not near & seen:
                out.append("%s: %s" % (map_name, o["name"]))
        return out

    def to_json(self, theme, props):
        def gids(layer):
            return [t + 1 if t != 31 else 0 for t in layer]
        return {"compressionlevel": -1, "height": self.h, "width": W, "infinite": False,
                "orientation": "orthogonal", "renderorder": "right-down", "tiledversion": "1.10.2",
                "tileheight": 32, "tilewidth": 32, "type": "map", "version": "1.10",
                "nextlayerid": 4, "nextobjectid": self.next_id,
                "properties": [prop(k, v) for k, v in props.items()],
                "tilesets": [{"firstgid": 1, "source": "../tiles/%s.json" % theme}],
                "layers": [
                    {"id": 1, "name": "ground", "type": "tilelayer", "width": W, "height": self.h, "x": 0, "y": 0,
                     "opacity": 1, "visible": True, "data": gids(self.ground)},
                    {"id": 2, "name": "walls", "type": "tilelayer", "width": W, "height": self.h, "x": 0, "y": 0,
                     "opacity": 1, "visible": True, "data": gids(self.walls)},
                    {"id": 3, "name": "objects", "type": "objectgroup", "draworder": "index", "x": 0, "y": 0,
                     "opacity": 1, "visible": True, "objects": self.objects}]}


MUSIC = {"dungeon1": 2, "dungeon2": 3, "dungeon3": 4, "dungeon4": 5, "dungeon5": 6, "uramen": 7}
THEME_NAME = {"dungeon1": "土之迷宫", "dungeon2": "苔之迷宫", "dungeon3": "冰之迷宫", "dungeon4": "炎之迷宫",
              "dungeon5": "深渊", "uramen": "里世界"}
TUTORIALS = [
    "越过<color=orange>遭遇线</color>，敌人的等级就会改变。\n先在浅处变强吧。",
    "胜利后会获得经验值和金钱。\n在菜单中分配能力点数、购买装备吧。",
    "每场战斗消耗1天寿命，战败再减2天。\n击败头目可以延长寿命。",
    "等级越高，敌人的<color=orange>灵巧</color>和<color=orange>幸运</color>也越高。\n别忘了分配点数给它们。",
    "饰品和女主角的加成会一直保留到下一段人生。\n装备好再出发吧。",
]


def dress(m, f, idx, H, mid):
    """Gives the floor its layout (pillars, rooms, corridors or a cavern, by its place in
    the chain) and scatters floor details. Walls never land on an object, on the stairs'
    column next to them, or where they would cut an object off (the builder checks)."""
    rng = random.Random(f["name"])
    n = len(f["lines"])
    keep = set()
    for o in m.objects:
        keep |= m.object_cells(o) if o["type"] not in ("ChangeLine", "TutorialLine", "LineCanvas") else set()
    keep |= {(mid, y) for y in range(2, 7)} | {(mid, y) for y in range(H - 5, H - 1)}
    band_tops = [7 + BAND * (n - 1 - j) for j in range(n)]  # top row of each encounter band

    def put(x, y, t):
        if 1 <= x < W - 1 and 7 <= y < H - 5 and (x, y) not in keep:
            m.tile(m.walls, x, y, t)

    layout = LAYOUTS[idx % len(LAYOUTS)]
    if layout == "pillars":
        for y0 in band_tops:
            for x in (3, 11):
                put(x, y0 + 1, T_PILLAR)
            for x in (5, 9):
                put(x, y0 + 3, T_PILLAR)
        for y in range(7, H - 5):
            if m.ground[y * W + mid] == T_PATH:
                m.tile(m.ground, mid, y, T_CARPET)
    elif layout == "rooms":
        # A wall across the top of every band below the first, with two doorways.
        for y0 in band_tops:
            if y0 <= 7:
                continue
            doors = {rng.choice([2, 3, 4]), rng.choice([10, 11, 12]), mid}
            for x in range(1, W - 1):
                if x not in doors:
                    put(x, y0, T_WALL)
                    if m.walls[(y0 + 1) * W + x] == T_EMPTY:
                        m.tile(m.ground, x, y0 + 1, T_SHADOW)
            put(1, y0 + 2, T_STATUE) if rng.random() < 0.5 else put(W - 2, y0 + 2, T_STATUE)
    elif layout == "corridors":
        # Walls across every band from alternate sides: the way winds left and right.
        for j, y0 in enumerate(band_tops):
            xs = range(1, W - 4) if j % 2 == 0 else range(4, W - 1)
            for x in xs:
                put(x, y0 + 2, T_WALL)
                if m.walls[(y0 + 3) * W + x] == T_EMPTY:
                    m.tile(m.ground, x, y0 + 3, T_SHADOW)
        for y in range(7, H - 5):
            if m.ground[y * W + mid] == T_PATH:
                m.tile(m.ground, mid, y, T_FLOOR_C)
    else:  # cavern: clusters of the theme's obstacle and rocks
        for y0 in band_tops:
            for _ in range(5):
                x, y = rng.randrange(1, W - 1), rng.randrange(y0, y0 + BAND)
                if x == mid:
                    continue
                put(x, y, T_OBSTACLE)
                dx, dy = rng.choice([(1, 0), (-1, 0), (0, 1)])
                if x + dx != mid:
                    put(x + dx, y + dy, T_ROCK if rng.random() < 0.5 else T_OBSTACLE)
    # Banners on the north wall, and details on the floor.
    for x in (3, W - 4):
        m.tile(m.walls, x, 1, T_BANNER)
    details = [T_FLOOR_B, T_FLOOR_C, T_CRACK, T_STONES, T_BONES, T_PUDDLE, T_GRATE, T_COBWEB]
    for _ in range(10 + n * 2):
        x, y = rng.randrange(1, W - 1), rng.randrange(3, H - 1)
        if m.ground[y * W + x] == T_FLOOR and m.walls[y * W + x] == T_EMPTY and (x, y) not in keep:
            m.tile(m.ground, x, y, rng.choice(details))


def build_floor(chain, idx):
    """Floor idx of the chain. The hero arrives at the bottom (StartPoint0, next to the stairs
    up) and walks up through the encounter lines, rising in level, to the boss that stands in
    the one gap of a rock wall before the stairs down; coming back up from the floor below
    puts the hero at StartPoint1, above that wall."""
    f = chain[idx]
    hidden = f["name"].startswith("Uramen")
    first = idx == 0 or chain[idx - 1]["name"].startswith("Uramen") != hidden
    n = len(f["lines"])
    H = 7 + BAND * n + 5
    m = MapBuilder(H)
    for x in range(W):
        m.tile(m.walls, x, 0, T_WALLTOP)
        m.tile(m.walls, x, 1, T_WALL)
        m.tile(m.ground, x, 2, T_SHADOW)
        m.tile(m.walls, x, H - 1, T_WALLTOP)
    for y in range(H):
        m.tile(m.walls, 0, y, T_WALLTOP)
        m.tile(m.walls, W - 1, y, T_WALLTOP)
    mid = W // 2
    for y in range(3, H - 1):
        m.tile(m.ground, mid, y, T_PATH)
    prev = ("Uramen1" if hidden else "Floor3") if first else chain[idx - 1]["name"]
    nxt = None
    if idx + 1 < len(chain) and chain[idx + 1]["name"].startswith("Uramen") == hidden:
        nxt = chain[idx + 1]
    m.obj("LineCanvas", "LineCanvas", 0, 0, 0, 0, mapMonsterStartNum=CHAIN_ROW0 + 2 * idx,
          mapRareNumber=FLOOR_RARE[min(len(FLOOR_RARE) - 1, idx // 2)],
          mapRareRate=round(1.0 + 2.0 * idx / max(1, len(chain) - 1), 1))
    # encounter lines from the bottom up, in the order the hero meets them
    for j, lv in enumerate(f["lines"]):
        y0 = 7 + BAND * (n - 1 - j)
        m.obj("ChangeLine", "Line%d" % (j + 1), 1, y0, W - 2, BAND, level=lv,
              rareEnemyNum=very_rare_row(idx, len(chain)), rareRate=float(f.get("rareRate", 5.0)))
    m.tile(m.ground, mid, H - 2, T_UP)
    m.obj("MoveFloor", "Up", mid, H - 2, nextFloorName=prev, nextFloorPointNum=0 if first else 1)
    if nxt:
        m.tile(m.ground, mid, 2, T_DOWN)
        if nxt.get("gate"):
            m.obj("MoveFlooeLimit", "Down", mid, 2, nextFloorName=nxt["name"], nextFloorPointNum=0,
                  checkLevel=nxt["gate"])
        else:
            m.obj("MoveFloor", "Down", mid, 2, nextFloorName=nxt["name"], nextFloorPointNum=0)
    m.obj("StartPoint", "StartPoint0", mid, H - 4, 0, 0)
    m.obj("StartPoint", "StartPoint1", mid, 4, 0, 0)
    if "boss" in f:
        for x in range(1, W - 1):
            if x != mid:
                m.tile(m.walls, x, 6, T_ROCK)
        m.obj("BossObject", "Boss%d" % f["boss"]["row"], mid, 6, bossTableNumber=f["boss"]["row"])
    for k, g in enumerate(f.get("girls", [])):
        m.obj("GirlNPC", "Heroine%d" % g["number"], 2 + 10 * (k % 2), 8 + 2 * k, 0, 0, getGirlNumber=g["number"],
              minAppearNum=g["min"], maxAppearNum=g["max"], npcImageName=str(g["number"]),
              girlTalkList="终于有人来了……|请带我一起走吧！")
    for k, y in enumerate(f.get("yomei", [])):
        m.obj("YomeiNPC", "Elder%d" % y, 12, 10 + 3 * k, 0, 0, indexNumber=y, syutugenRate=100.0,
              npcImageName=str(4 + y % 8), getTalkList="你的寿命似乎很短呢。|把我的时间分给你吧。",
              normalTalkList="好好珍惜剩下的日子吧。")
    for k, p in enumerate(f.get("gold", [])):
        m.obj("GoldObject", "Gold%d" % p[0], 1 + k, H - 3, 0, 0, indexNum=p[0], goldAmount=p[1])
    for k, p in enumerate(f.get("crystal", [])):
        m.obj("CrystalObject", "Crystal%d" % p[0], W - 2 - k, H - 3, 0, 0, indexNum=p[0], crystalAmount=p[1])
    for k, p in enumerate(f.get("oneDrop", [])):
        m.obj("OneDropItem", "Drop%d" % p[0], W - 2 - k, 4, 0, 0, oneDropItemNumber=p[0], amount=p[1])
    for k, t in enumerate(f.get("tutorials", [])):
        m.obj("TutorialLine", "Tutorial%d" % t, 1, H - 5 - k, W - 2, 1, tutorialNum=t,
              discString=TUTORIALS[(t - 11) % len(TUTORIALS)])
    if f.get("talk"):
        m.obj("NPC", "Villager", 12, H - 4, 0, 0, npcImageName="3", normalTalkList=f["talk"])
    dress(m, f, idx, H, mid)
    problems = m.unreachable(f["name"])
    if problems:
        raise SystemExit("objects out of reach: " + ", ".join(problems))
    number = int("".join(ch for ch in f["name"] if ch.isdigit()))
    theme = f["theme"]
    title = ("%s 第%d层" % (THEME_NAME[theme], number - 1)) if hidden else ("地下%d层" % number)
    props = {"controllers": "GameMaster", "bgmNumber": MUSIC[theme], "mapName": title,
             "engMapName": ("Hidden side %d" % (number - 1)) if hidden else ("B%dF" % number),
             "chuMapName": title, "kanMapName": ("뒷면 %d층" % (number - 1)) if hidden else ("지하 %d층" % number),
             "startPointList": "StartPoint0|StartPoint1"}
    return m.to_json(theme, props)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--only", choices=["maps", "tables"], help="write only the maps or only the tables")
    args = ap.parse_args()
    with open(os.path.join(HERE, "chain.json"), encoding="utf-8") as fh:
        chain = json.load(fh)
    floors = chain["floors"]
    knobs = chain["knobs"]
    table = os.path.join(args.assets, "Table")
    maps = os.path.join(args.assets, "maps")
    os.makedirs(table, exist_ok=True)
    os.makedirs(maps, exist_ok=True)
    if args.only != "maps":
        write_tables(table, floors, knobs)
    if args.only != "tables":
        for i, f in enumerate(floors):
            with open(os.path.join(maps, f["name"] + ".json"), "w", encoding="utf-8") as fh:
                json.dump(build_floor(floors, i), fh, ensure_ascii=False, indent=1)
                fh.write("\n")


def write_tables(table, floors, knobs):
    write_soubi(os.path.join(table, "talvek - buki_table.csv"), soubi_rows(WEAPON_NAMES, SPECIAL_WEAPONS, False), "Weapon")
    write_soubi(os.path.join(table, "talvek - bougu_table.csv"), soubi_rows(ARMOUR_NAMES, SPECIAL_ARMOURS, True), "Armour")
    write_akuse(os.path.join(table, "talvek - akuse_table.csv"), akuse_rows())
    write_girls(os.path.join(table, "talvek - girls_table.csv"))
    write_enemies(os.path.join(table, "talvek - enemy_table.csv"), floors, knobs)
    write_bosses(os.path.join(table, "talvek - boss_table.csv"), floors, knobs)


if __name__ == "__main__":
    main()
