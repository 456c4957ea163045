#!/usr/bin/env python3
"""Writes the starter field maps (Tiled JSON) next to this script.

The maps stay editable in Tiled; this script is only how the first versions were laid
out. Run it again after changing a layout below (it overwrites the .json files it makes;
name maps to write only those: make_maps.py Floor1 Floor2).
Tile ids follow docs/assets.md (every theme has the same tile at the same index).
"""
import json
import os

T = 32  # pixels per tile
FLOOR, FLOOR_B, FLOOR_C, PATH, SHADOW, RUNE, WATER, PIT = 0, 1, 2, 3, 4, 5, 6, 7
WALL, WALL_B, WALL_TOP, WALL_EDGE, PILLAR, ROCK, TREE, FENCE = 8, 9, 10, 11, 12, 13, 14, 15
GRASS, FLOWERS, STONES, CRACK, DOWN, UP, DOOR, SIGN = 16, 17, 18, 19, 20, 21, 22, 23
CHEST, CRATE, TORCH, BANNER, BRIDGE, LEDGE, COBWEB, EMPTY = 24, 25, 26, 27, 28, 29, 30, 31
ROOF, ROOF_RIDGE, HOUSE_WALL, HOUSE_WINDOW, HOUSE_DOOR, BUSH, SHORE, WELL = 32, 33, 34, 35, 36, 37, 38, 39
GLOW, CLOUD_FLOOR, CARPET, BONES, STATUE, PILLAR_BROKEN, PUDDLE, GRATE = 40, 41, 42, 43, 44, 45, 46, 47
SOLID = {WATER, PIT, WALL, WALL_B, WALL_TOP, WALL_EDGE, PILLAR, ROCK, TREE, FENCE, CHEST, CRATE, TORCH, BANNER,
         ROOF, ROOF_RIDGE, HOUSE_WALL, HOUSE_WINDOW, HOUSE_DOOR, BUSH, SHORE, WELL, STATUE, PILLAR_BROKEN}


def prop(name, value):
    kind = "bool" if isinstance(value, bool) else "int" if isinstance(value, int) else \
        "float" if isinstance(value, float) else "string"
    return {"name": name, "type": kind, "value": value}


class Map:
    def __init__(self, name, theme, w, h):
        self.name, self.theme, self.w, self.h = name, theme, w, h
        self.ground = [[FLOOR] * w for _ in range(h)]
        self.walls = [[None] * w for _ in range(h)]
        self.objects = []
        self.props = []
        self.next_id = 1
        # The outer wall: wall tops around, a wall face under the top row.
        for y in range(h):
            for x in range(w):
                if x == 0 or x == w - 1 or y == 0 or y == h - 1:
                    self.walls[y][x] = WALL_TOP
        for x in range(1, w - 1):
            self.walls[1][x] = WALL
            self.ground[2][x] = SHADOW

    def solid(self, x, y, tile):
        self.walls[y][x] = tile

    def wall_row(self, y, x0, x1, gap=()):
        for x in range(x0, x1 + 1):
            if x not in gap:
                self.walls[y][x] = WALL
                if y + 1 < self.h and self.walls[y + 1][x] is None:
                    self.ground[y + 1][x] = SHADOW

    def tile(self, x, y, t):
        self.ground[y][x] = t

    def scatter(self, cells, t):
        for (x, y) in cells:
            self.ground[y][x] = t

    def obj(self, type_, name, x, y, w=1, h=1, point=False, **props):
        o = {"id": self.next_id, "name": name, "type": type_, "x": x * T, "y": y * T,
             "width": 0 if point else w * T, "height": 0 if point else h * T,
             "rotation": 0, "visible": True}
        if point:
            o["point"] = True
            o["x"] = (x + 0.5) * T
            o["y"] = (y + 0.5) * T
        if props:
            o["properties"] = [prop(k, v) for k, v in props.items()]
        self.next_id += 1
        self.objects.append(o)

    def point(self, type_, name, x, y, **props):
        self.obj(type_, name, x, y, point=True, **props)

    def blocked(self, x, y):
        # Everything on the walls layer is solid; on the ground, the solid tiles.
        return self.walls[y][x] is not None or self.ground[y][x] in SOLID

    def check_reachable(self):
        """Every object must be reachable on foot from the first start point: standing on
        a free tile that the hero can walk to, or next to one (characters are talked to
        from beside them). Raises naming the map and the object otherwise."""
        first = next(o for o in self.objects if o["type"] == "StartPoint")
        sx, sy = int(first["x"] // T), int(first["y"] // T)
        seen, todo = {(sx, sy)}, [(sx, sy)]
        while todo:
            x, y = todo.pop()
            for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if 0 <= nx < self.w and 0 <= ny < self.h and (nx, ny) not in seen and not self.blocked(nx, ny):
                    seen.add((nx, ny))
                    todo.append((nx, ny))
        for o in self.objects:
            if o["type"] == "LineCanvas":
                continue
            x0, y0 = int(o["x"] // T), int(o["y"] // T)
            w = max(1, int(o["width"] // T)) if not o.get("point") else 1
            h = max(1, int(o["height"] // T)) if not o.get("point") else 1
            cells = {(x, y) for x in range(x0, x0 + w) for y in range(y0, y0 + h)}
            near = cells | {(x + dx, y + dy) for (x, y) in cells for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))}
            if not near & seen:
                raise SystemExit("map %s: object %s cannot be reached from %s" % (self.name, o["name"], first["name"]))

    def write(self, folder):
        self.check_reachable()
        def layer(lid, name, rows):
            return {"id": lid, "name": name, "type": "tilelayer", "width": self.w, "height": self.h,
                    "x": 0, "y": 0, "opacity": 1, "visible": True,
                    "data": [0 if t is None else t + 1 for row in rows for t in row]}
        doc = {
            "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
            "renderorder": "right-down", "infinite": False, "compressionlevel": -1,
            "width": self.w, "height": self.h, "tilewidth": T, "tileheight": T,
            "nextlayerid": 4, "nextobjectid": self.next_id,
            "properties": self.props,
            "tilesets": [{"firstgid": 1, "source": "../tiles/%s.json" % self.theme}],
            "layers": [
                layer(1, "ground", self.ground),
                layer(2, "walls", self.walls),
                {"id": 3, "name": "objects", "type": "objectgroup", "draworder": "index",
                 "x": 0, "y": 0, "opacity": 1, "visible": True, "objects": self.objects},
            ],
        }
        with open(os.path.join(folder, self.name + ".json"), "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")


def controller(m, controllers, bgm, names, starts, **extra):
    m.props = [prop("controllers", controllers), prop("bgmNumber", bgm), prop("mapName", names[0]),
               prop("engMapName", names[1]), prop("chuMapName", names[2]), prop("kanMapName", names[3]),
               prop("startPointList", "|".join(starts))]
    m.props += [prop(k, v) for k, v in extra.items()]


def house(m, x0, y0, w, door, windows=()):
    """A house on the walls layer: a ridge row at y0, a roof row, then the front wall with
    its door and windows (columns counted from x0); the floor in front of it is shaded."""
    for x in range(x0, x0 + w):
        m.solid(x, y0, ROOF_RIDGE)
        m.solid(x, y0 + 1, ROOF)
        m.solid(x, y0 + 2, HOUSE_DOOR if x - x0 == door else HOUSE_WINDOW if x - x0 in windows else HOUSE_WALL)
        if m.walls[y0 + 3][x] is None and m.ground[y0 + 3][x] == FLOOR:
            m.ground[y0 + 3][x] = SHADOW


def town1():
    m = Map("Town1", "town", 18, 24)
    controller(m, "GameMaster,TownMaster", 0, ["起始之镇", "Starting Town", "起始之镇", "시작의 마을"],
               ["StartPoint0", "StartPoint1", "StartPoint2"], uramenObject="Uramen")
    # A forest round the town instead of a wall; to the north the cliff with the gate to
    # the dungeon's stairs.
    for y in range(m.h):
        for x in range(m.w):
            if m.walls[y][x] == WALL_TOP:
                m.walls[y][x] = TREE
    for x in range(1, m.w - 1):
        m.walls[1][x] = None
        m.ground[2][x] = FLOOR
    for x in range(1, 17):
        m.solid(x, 1, TREE if x < 6 or x > 11 else WALL)
    for x in range(6, 12):
        m.solid(x, 0, WALL_TOP)
    m.solid(7, 1, WALL_B), m.solid(10, 1, WALL_B)
    for x in range(6, 12):
        m.tile(x, 2, SHADOW)
    m.solid(6, 2, TORCH), m.solid(11, 2, TORCH)
    # The main street north to the stairs and the cross street.
    for y in range(3, 23):
        m.tile(8, y, PATH)
        m.tile(9, y, PATH)
    for x in range(2, 16):
        m.tile(x, 16, PATH)
    m.tile(8, 2, DOWN)
    m.tile(9, 2, DOWN)
    m.tile(15, 2, RUNE)
    m.tile(10, 3, SIGN)
    # Houses: the elder's to the north-west, the guide's to the north-east, a farm house
    # to the south-east, each with a path to the street.
    house(m, 1, 4, 5, door=2, windows=(0, 4))
    for x in range(3, 8):
        m.tile(x, 7, PATH)
    house(m, 11, 4, 4, door=1, windows=(3,))
    m.tile(12, 7, PATH), m.tile(11, 7, PATH), m.tile(10, 7, PATH)
    house(m, 13, 17, 4, door=1, windows=(0, 3))
    m.tile(14, 20, PATH), m.tile(14, 21, PATH)
    for x in range(10, 14):
        m.tile(x, 21, PATH)
    # The farm house's garden behind a fence.
    for x in range(11, 17):
        m.solid(x, 13, FENCE)
    m.scatter([(12, 14), (13, 14), (15, 14), (16, 14), (12, 15), (16, 15)], FLOWERS)
    # The pond in the south-west, its bank along the top, and the well.
    for x in range(4, 7):
        m.solid(x, 19, SHORE)
        m.solid(x, 20, WATER)
        m.solid(x, 21, WATER)
    m.solid(3, 20, BUSH)
    m.solid(6, 10, WELL)
    # Trees and bushes in the corners and along the houses.
    for (x, y) in [(1, 9), (1, 10), (16, 9), (16, 10), (1, 13), (2, 12), (6, 13), (11, 11),
                   (15, 22), (11, 22), (6, 22), (1, 22), (16, 16)]:
        m.solid(x, y, TREE)
    for (x, y) in [(6, 5), (16, 5), (10, 9), (6, 18), (12, 19)]:
        m.solid(x, y, BUSH)
    m.scatter([(3, 9), (5, 11), (11, 9), (2, 14), (15, 8), (3, 17), (10, 19), (7, 21), (14, 11)], GRASS)
    m.scatter([(5, 9), (12, 20), (11, 14), (2, 18), (7, 12)], FLOWERS)
    m.scatter([(10, 12), (7, 14)], STONES)
    m.obj("MoveFloor", "ToFloor1", 8, 2, 2, 1, nextFloorName="Floor1", nextFloorPointNum=0)
    m.obj("Uramen", "Uramen", 15, 2, 1, 1, nextFloorName="Uramen1", nextFloorPointNum=0)
    m.point("StartPoint", "StartPoint0", 8, 18)
    m.point("StartPoint", "StartPoint1", 8, 4)
    m.point("StartPoint", "StartPoint2", 15, 4)
    m.point("NPC", "Villager", 4, 8, npcImageName="1", defaultStateNumber=0,
            normalTalkList="欢迎来到起始之镇。|北边的楼梯通往地下迷宫。|在迷宫里走动时，遇敌计量表会慢慢变满，满了就会遇到敌人。")
    m.point("TutorialNPC", "Guide", 13, 9, npcImageName="2", defaultStateNumber=3,
            ja_text="【移动方法】\n按住画面会出现摇杆，拖动就能移动勇者。\n在选项里可以改成点击目的地移动。",
            en_text="How to move", zh_text="移动方法", ko_text="이동 방법")
    m.point("JapaneseNPC", "Traveller", 4, 14, npcImageName="3", defaultStateNumber=6,
            normalTalkList="我是从很远的国家来的旅人。|等你变得足够强大，我就该回去了。")
    m.obj("TutorialLine", "TutorialMove", 1, 12, 16, 1, tutorialNum=0,
          discString="用摇杆移动勇者吧。\n走进北边的楼梯就能进入迷宫。")
    m.point("GoldObject", "TownGold", 2, 20, indexNum=0, goldAmount=100)
    return m


def floor1():
    m = Map("Floor1", "dungeon1", 14, 40)
    controller(m, "GameMaster", 1, ["地下1层", "B1F", "地下1层", "지하 1층"], ["StartPoint0", "StartPoint1"])
    m.tile(6, 38, UP)
    m.tile(7, 38, UP)
    m.tile(6, 2, DOWN)
    m.tile(7, 2, DOWN)
    m.wall_row(28, 1, 12, gap=(5, 6, 7, 8))
    m.wall_row(16, 1, 12, gap=(2, 3, 9, 10, 11))
    for (x, y) in [(3, 33), (10, 33), (3, 21), (10, 21), (4, 7), (9, 7)]:
        m.solid(x, y, PILLAR)
    for (x, y) in [(11, 36), (2, 24), (11, 13)]:
        m.solid(x, y, ROCK)
    m.scatter([(2, 35), (9, 31), (5, 26), (8, 19), (3, 10), (10, 5)], FLOOR_B)
    m.scatter([(4, 36), (8, 23), (6, 12)], STONES)
    m.scatter([(1 + 1, 29 + 1), (12, 17)], COBWEB)
    m.point("LineCanvas", "LineCanvas", 0, 0, mapMonsterStartNum=0, mapRareNumber=30, mapRareRate=1.0)
    m.obj("ChangeLine", "Line1", 1, 33, 12, 5, level=1, rareEnemyNum=35, rareRate=5.0)
    m.obj("ChangeLine", "Line2", 1, 24, 12, 2, level=2, rareEnemyNum=36, rareRate=5.0)
    m.obj("ChangeLine", "Line3", 1, 12, 12, 2, level=6, rareEnemyNum=37, rareRate=5.0)
    m.obj("MoveFloor", "ToTown", 6, 38, 2, 1, nextFloorName="Town1", nextFloorPointNum=1)
    m.obj("MoveFloor", "ToFloor2", 6, 2, 2, 1, nextFloorName="Floor2", nextFloorPointNum=0)
    m.point("StartPoint", "StartPoint0", 6, 36)
    m.point("StartPoint", "StartPoint1", 6, 4)
    m.point("GoldObject", "Gold1", 2, 31, indexNum=1, goldAmount=300)
    m.point("CrystalObject", "Crystal0", 11, 20, indexNum=0, crystalAmount=3)
    m.point("GirlNPC", "Heroine1", 3, 18, npcImageName="1", getGirlNumber=1, minAppearNum=1, maxAppearNum=99,
            girlTalkList="……你是来救我的吗？|谢谢你！让我也和你一起冒险吧。")
    m.point("YomeiNPC", "Elder", 11, 8, npcImageName="4", indexNumber=0, syutugenRate=100.0,
            getTalkList="年轻人，你的寿命太短了。|把我的一天分给你吧。", normalTalkList="愿你长命百岁。")
    m.point("NPC", "Soldier", 10, 30, npcImageName="5", defaultStateNumber=3,
            normalTalkList="越往里走，敌人的等级越高。|注意画面上方显示的领域等级。")
    return m


def floor2():
    m = Map("Floor2", "dungeon2", 14, 36)
    controller(m, "GameMaster", 2, ["地下2层", "B2F", "地下2层", "지하 2층"], ["StartPoint0", "StartPoint1"])
    m.tile(6, 34, UP)
    m.tile(7, 34, UP)
    m.tile(2, 10, DOWN)
    m.wall_row(22, 1, 12, gap=(6, 7))
    m.wall_row(12, 6, 12, gap=(9, 10))
    for y in range(3, 12):
        m.solid(6, y, WALL_TOP)
    for (x, y) in [(3, 30), (10, 30), (3, 18), (10, 18)]:
        m.solid(x, y, PILLAR)
    m.scatter([(4, 32), (9, 27), (5, 15), (11, 25)], FLOOR_C)
    m.scatter([(8, 3), (11, 9)], CRACK)
    m.solid(11, 3, CHEST)
    m.point("LineCanvas", "LineCanvas", 0, 0, mapMonsterStartNum=3, mapRareNumber=31, mapRareRate=1.0)
    m.obj("ChangeLine", "Line1", 1, 29, 12, 5, level=8, rareEnemyNum=36, rareRate=5.0)
    m.obj("ChangeLine", "Line2", 1, 19, 12, 2, level=12, rareEnemyNum=37, rareRate=5.0)
    m.obj("MoveFloor", "ToFloor1", 6, 34, 2, 1, nextFloorName="Floor1", nextFloorPointNum=1)
    m.obj("MoveFlooeLimit", "ToFloor3", 2, 10, 1, 1, nextFloorName="Floor3", nextFloorPointNum=0, checkLevel=100)
    m.obj("BossObject", "Boss0", 9, 6, 2, 2, bossTableNumber=0)
    m.point("StartPoint", "StartPoint0", 6, 32)
    m.point("StartPoint", "StartPoint1", 3, 12)
    m.point("OneDropItem", "Drop0", 2, 26, oneDropItemNumber=0, amount=5)
    m.point("GirlNPC", "Heroine2", 11, 27, npcImageName="2", getGirlNumber=2, minAppearNum=1, maxAppearNum=10,
            girlTalkList="能在这么深的地方遇到人，真是太好了。")
    return m


def floor3():
    m = Map("Floor3", "dungeon3", 12, 24)
    controller(m, "GameMaster", 3, ["地下3层", "B3F", "地下3层", "지하 3층"], ["StartPoint0", "StartPoint1"])
    m.tile(5, 22, UP)
    m.tile(6, 22, UP)
    m.tile(5, 2, DOWN)
    m.tile(6, 2, DOWN)
    for (x, y) in [(3, 12), (8, 12), (5, 8), (2, 6), (9, 16)]:
        m.solid(x, y, ROCK)
    m.scatter([(4, 18), (7, 10), (3, 4)], CRACK)
    m.point("LineCanvas", "LineCanvas", 0, 0, mapMonsterStartNum=5, mapRareNumber=32, mapRareRate=1.0)
    m.obj("ChangeLine", "Line1", 1, 17, 10, 5, level=20, rareEnemyNum=38, rareRate=5.0)
    m.obj("MoveFloor", "ToFloor2", 5, 22, 2, 1, nextFloorName="Floor2", nextFloorPointNum=1)
    m.obj("MoveFloor", "ToFloor4", 5, 2, 2, 1, nextFloorName="Floor4", nextFloorPointNum=0)
    m.point("StartPoint", "StartPoint0", 5, 20)
    m.point("StartPoint", "StartPoint1", 5, 4)
    return m


def uramen1():
    m = Map("Uramen1", "uramen", 12, 20)
    controller(m, "GameMaster", 5, ["里侧的世界", "The Hidden Side", "里侧的世界", "뒷면의 세계"],
               ["StartPoint0", "StartPoint1"])
    m.tile(5, 18, RUNE)
    m.tile(5, 2, DOWN)
    m.tile(6, 2, DOWN)
    for (x, y) in [(2, 9), (9, 9), (5, 12)]:
        m.solid(x, y, PILLAR)
    m.point("LineCanvas", "LineCanvas", 0, 0, mapMonsterStartNum=20, mapRareNumber=39, mapRareRate=2.0)
    m.obj("ChangeLine", "Line1", 1, 13, 10, 5, level=22000, rareEnemyNum=39, rareRate=10.0)
    m.obj("MoveFloor", "ToTown", 5, 18, 2, 1, nextFloorName="Town1", nextFloorPointNum=2)
    m.obj("MoveFloor", "ToUramen2", 5, 2, 2, 1, nextFloorName="Uramen2", nextFloorPointNum=0)
    m.point("StartPoint", "StartPoint0", 5, 16)
    m.point("StartPoint", "StartPoint1", 5, 4)
    return m


def tengoku():
    m = Map("Tengoku", "tengoku", 14, 18)
    controller(m, "TengokuCanvas,AdmobManager", 8, ["天国", "Heaven", "天国", "천국"], ["StartPoint0"],
               startPoint="StartPoint0")
    # Clouds all round instead of a wall, and open sky showing through in the corners.
    for y in range(m.h):
        for x in range(m.w):
            if m.walls[y][x] == WALL_TOP:
                m.walls[y][x] = TREE  # the heaven tileset draws its obstacle as a cloud
    for x in range(1, m.w - 1):
        m.walls[1][x] = TREE if x < 4 or x > 9 else None
        m.ground[2][x] = CLOUD_FLOOR
    for (x, y) in [(1, 2), (12, 2), (1, 3), (12, 3), (1, 16), (12, 16), (1, 15), (12, 15)]:
        m.solid(x, y, WATER)
    # The golden way from the arrival up to the gate of the new life, between pillars,
    # and the light falling round the gate.
    for y in range(5, 16):
        m.tile(6, y, PATH)
        m.tile(7, y, PATH)
    for y in (7, 10, 13):
        m.solid(4, y, PILLAR)
        m.solid(9, y, PILLAR)
    for (x, y) in [(5, 3), (8, 3), (5, 4), (8, 4), (6, 3), (7, 3), (5, 5), (8, 5)]:
        m.tile(x, y, GLOW)
    # The angel's and the guardian's places: a ring of light each, flowers round them.
    m.tile(3, 9, RUNE), m.tile(10, 9, RUNE)
    m.scatter([(2, 8), (4, 9), (2, 10), (11, 8), (9, 9), (11, 10), (3, 12), (10, 12)], FLOWERS)
    m.scatter([(2, 5), (11, 5), (3, 14), (10, 14), (2, 12), (11, 12), (5, 16), (8, 16)], CLOUD_FLOOR)
    for (x, y) in [(2, 3), (11, 3), (2, 15), (11, 15)]:
        m.solid(x, y, TREE)
    # The ground itself is cloud: puffs over most of the plain floor.
    for y in range(2, m.h - 1):
        for x in range(1, m.w - 1):
            if m.ground[y][x] == FLOOR and m.walls[y][x] is None and (x * 3 + y * 5) % 4 != 0:
                m.ground[y][x] = CLOUD_FLOOR
    m.obj("ReStart", "ReStart", 6, 4, 2, 1)
    m.point("StartPoint", "StartPoint0", 6, 12)
    m.point("DougaNPC", "Angel", 3, 9, npcImageName="6", defaultStateNumber=6,
            normalTalkList="今天的祝福已经送出去了。|下一段人生再来找我吧。")
    m.point("NPC", "Guardian", 10, 9, npcImageName="7", defaultStateNumber=3,
            normalTalkList="这里是天国。|用尽寿命的勇者都会来到这里。|触碰上方的光芒，就能开始新的人生。")
    return m


MAPS = {"Town1": town1, "Floor1": floor1, "Floor2": floor2, "Floor3": floor3, "Uramen1": uramen1,
        "Tengoku": tengoku}

if __name__ == "__main__":
    import sys
    here = os.path.dirname(os.path.abspath(__file__))
    for name in sys.argv[1:] or MAPS:
        MAPS[name]().write(here)
