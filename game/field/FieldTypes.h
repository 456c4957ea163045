#pragma once

// Registers every map object type of the field with the engine's registry, and the
// scene controllers GameMaster and TownMaster (named by a map's "controllers" property).
// Map properties, as read by each type (required unless a default is given):
//   Hero                 — none (the persistent hero; later copies remove themselves)
//   GameMaster (map)     bgmNumber, mapName; engMapName, chuMapName, kanMapName = "";
//                        startPointList, floorGilrList = object names "a|b" (default:
//                        every StartPoint / GirlNPC of the map, in map order)
//   TownMaster (map)     uramenObject = name of the Uramen object (default: the one there is)
//   LineCanvas           mapMonsterStartNum; mapRareNumber = 0, mapRareRate = 0
//   ChangeLine           level; rareEnemyNum = 0, rareRate = -1 (the band is the rectangle)
//   MoveFloor, Uramen    nextFloorName, nextFloorPointNum
//   MoveFlooeLimit       nextFloorName, nextFloorPointNum, checkLevel
//   StartPoint           — none (a point; named so that startPointList can list it)
//   BossObject           bossTableNumber
//   HomeKaidan, ReStart  — none
//   GoldObject           indexNum (0..99), goldAmount
//   CrystalObject        indexNum (0..29), crystalAmount
//   OneDropItem          oneDropItemNumber (0..99), amount
//   NPC, DougaNPC, JapaneseNPC
//                        tojyoEventRank = 0, npcImageName = "0", defaultStateNumber = 0,
//                        normalTalkList = "line|line|…" (and eng/chu/kanNormalList)
//   GirlNPC              + minAppearNum, maxAppearNum, getGirlNumber; girlTalkList
//   YomeiNPC             + indexNumber (0..99); syutugenRate = 100, getTalkList
//   TutorialNPC          + ja_text; en_text, zh_text, ko_text
//   TutorialLine         tutorialNum (0..19), discString; engString, chuString, kanString
void RegisterFieldTypes();

// Installs the field as the shell's FieldGate (stop the hero, recentre the stick, the
// hero's sprite for the map view, the tutorial panels) and registers its parts of the
// persistent canvas with the panel host: the stick under the HUD (made with the persistent
// hero) and the two tutorial panels.
void InstallField();
