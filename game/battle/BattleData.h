#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Sprites.h"

class AkuseAbility;
class BossObject;
class BossMaster;
class CharaStatus;
class EnemyMaster;
class SoubiMaster;
class AkuseMaster;

// What the battle reads from the shell and the field, in one place: the master tables,
// the accessory totals, the hero's status, sounds and pictures.
namespace BattleData {

const std::vector<EnemyMaster>& EnemyTable();
const std::vector<BossMaster>& BossTable();
const std::vector<SoubiMaster>& BukiTable();
const std::vector<SoubiMaster>& BouguTable();
const std::vector<AkuseMaster>& AkuseTable();
const AkuseAbility& Akuse();
void RecalcAkuse();

// The field hero's one status (a stand-in when no hero exists, e.g. in heaven's tests).
CharaStatus& HeroStatus();

// Days left (never below 0).
int CalcEndCount();

void PlaySE(int number);
void PlayBGM(int number);
void StopBGM();
void StopSE();

// The item picture, rarity frame and name of a dropped item of kind 0, 1 or 2.
struct ItemView {
    Sprite picture;
    Sprite frame;
    std::string name;
    bool valid = false;
};
ItemView DropItem(int syurui, int number);
// The owned record of a dropped item (made when the list has none yet); null for a kind
// other than 0, 1, 2 or a row outside the list.
struct Owned {
    int* getBoolInt = nullptr;
    int* plusAmount = nullptr;
};
Owned OwnedItem(int syurui, int number, bool create);
constexpr int PLUS_AMOUNT_MAX = 150;

// The field.
Vec2 HeroPosition();
int HeroLevel();
// Brings the hero's level up to date with the experience; returns the new level.
int CalcHeroLevel();
void HeroDefaultNextPoint();
float MapRareRate();
int MapRareNumber();
void ReinitLines();
int BossTableNumber(const BossObject* boss);
void CreateHomeKaidan(BossObject* boss);

// The shell.
// Holds the field still while a battle opens (the transition before the panel shows).
void HoldField(bool hold);
void SetSceneData(const char* sceneName);
void HudMoney();
void HudEndCount();
void HudBattleLimit(float limit);
void GirlListInit();
// Whether the device's network lets the shop show (IPv4 shows, IPv6 hides); empty: leave.
enum class ShopVisibility { Show, Hide, Leave };
ShopVisibility ShopButtonVisibility();

// Later screens.
void OpenGameEnd();
void OpenStatusPanel();
void OpenShop();

}  // namespace BattleData
