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
SOLID = {WATER, PIT, WALL, WALL_B, WALL_TOP, WALL_EDGE, PILLAR, ROCK, TREE, FENCE, CHEST, CRATE, TORCH, BANNER}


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

    def write(self, folder):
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


def town1():
    m = Map("Town1", "town", 18, 24)
    controller(m, "GameMaster,TownMaster", 0, ["起始之镇", "Starting Town", "起始之镇", "시작의 마을"],
               ["StartPoint0", "StartPoint1", "StartPoint2"], uramenObject="Uramen")
    for y in range(3, 23):
        m.tile(8, y, PATH)
        m.tile(9, y, PATH)
    for x in range(2, 16):
        m.tile(x, 16, PATH)
    m.tile(8, 2, DOWN)
    m.tile(9, 2, DOWN)
    m.tile(15, 2, RUNE)
    for (x, y) in [(2, 4), (3, 4), (2, 5), (14, 12), (15, 12), (15, 13), (1 + 1, 21), (15, 21)]:
        m.solid(x, y, TREE)
    for (x, y) in [(4, 19), (5, 19), (4, 20), (5, 20)]:
        m.solid(x, y, WATER)
    for (x, y) in [(12, 5), (13, 5), (12, 6)]:
        m.solid(x, y, FENCE)
    m.scatter([(3, 9), (6, 11), (11, 7), (13, 18), (2, 14), (15, 8)], GRASS)
    m.scatter([(5, 6), (12, 20), (11, 14)], FLOWERS)
    m.tile(10, 3, SIGN)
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
    controller(m, "GameMaster", 8, ["天国", "Heaven", "天国", "천국"], ["StartPoint0"])
    for (x, y) in [(2, 3), (11, 3), (1 + 1, 15), (11, 15)]:
        m.solid(x, y, TREE)
    m.scatter([(4, 10), (9, 12), (6, 14), (3, 6), (10, 6)], FLOWERS)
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
