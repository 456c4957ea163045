#pragma once

#include <string>

#include "engine/Math.h"
#include "game/battle/BattleStatus.h"

class CharaStatus;

// What a battle shows beyond its numbers: the backdrop of the floor it is fought on, the
// enemy's name, and how the enemy compares to the hero.
namespace BattleLook {

// The backdrop theme of a tileset picture path ("tiles/dungeon3" -> "dungeon3"); the
// first floors' theme when there is none.
std::string ThemeOf(const std::string& tilesetPath);
// The theme of the scene being played (its first tile layer's tileset).
std::string SceneTheme();

// Names by picture: enemy n is family n % 12 at tier n / 12; bosses are crowned forms.
std::string EnemyName(int imageNumber);
std::string BossName(int imageNumber);

// How the fight looks from the hero's side, from each side's time to beat the other at
// its average hit: the enemy would win first (Danger), a close fight (Even), or an easy one.
enum class Threat { Easy, Even, Danger };
Threat Judge(const BattleStatus& battle, const CharaStatus& hero, const CharaStatus& enemy);
const char* ThreatLabel(Threat t);
Color ThreatColour(Threat t);

}  // namespace BattleLook
