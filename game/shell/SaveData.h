#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/SavableSingleton.h"

// The one save record of the game and its parts. Every field is public and read and
// changed directly; after a change that matters the caller calls
// SaveData::Instance().Save() in the same step.
//
// The stored text is compact JSON whose keys are these field names in declaration order
// (keep the order: the stored form depends on it). Each field is described once, with its
// range, in the field list of SaveData.cpp, which writing, reading, normalising and the
// save import all walk. Flags named ...BoolInt hold 0 or 1.
// Stat lists use the stat order 0 HP, 1 ATK, 2 DEF, 3 SPD, 4 DEX, 5 MGP, 6 LUCK.

// The wallet.
struct MoneyData {
    std::int64_t gold = 0;  // reset each life
    int crystal = 10;       // kept across lives
};

// The hero of the current life.
struct HeroSaveData {
    std::int64_t totalExp = 0;
    std::int64_t nextTotalExp = 0;  // total experience at which the next level is reached
    int saveLevel = 1;
    int furiwakePoint = 0;                                // unspent stat points
    std::vector<int> pointList = std::vector<int>(7, 0);  // points spent per stat
    int buki_number = 0;                                  // equipped weapon (row of the weapon table)
    int bougu_number = 0;                                 // equipped armour
    // Accessory row held by each of the six boxes; any negative value is an empty box.
    std::vector<int> setAkuseNumberList = {-1, -10, -10, -10, -10, -10};
    int girlNumber = 0;          // chosen heroine
    int endCount = 10;           // days of this life left before bonuses
    float battleLimit = 100.0f;  // the floors' encounter gauge
    int battleCount = 0;
    int bossCount = 0;
    int loseCount = 0;
    // Field position written when a battle starts; (0, 0) places the hero at the start
    // point of the next field scene.
    float heroPosX = 0.0f;
    float heroPosY = 0.0f;
    std::string nowStageName = "Town1";  // the scene the boot opens
};

// The player across lives.
struct PlayerSaveData {
    int revireBoolInt = 0;
    std::string userId;      // backend id, 12 characters once made
    std::string heroName;    // given at registration
    int roundGameCount = 1;  // number of the current life
    int maxLevel = 0;        // highest hero level reached
    std::int64_t maxDamage = 0;
    int totalBattleCount = 0;
    int totalBossCount = 0;
    int totalEnemyCount = 0;
    int totalGetCharactor = 0;
    std::string verString;  // application version that last ran
};

// Soubi: equipment.
// Ownership of one weapon or armour (indexed like its table).
struct SoubiSaveData {
    int getBoolInt = 0;  // 1 = owned
    int plusAmount = 0;  // enhancement, 0 .. PLUS_AMOUNT_MAX (150)
};

// Akuse: accessory.
// Ownership of one accessory.
struct AkuseSaveData {
    int getBoolInt = 0;
    int plusAmount = 0;
};

// Ownership of one heroine; plusAmount is shown, never raised.
struct GirlSaveData {
    int getBoolInt = 0;
    int plusAmount = 0;
};

class SaveData : public SavableSingleton<SaveData> {
public:
    static constexpr const char* kTypeName = "SaveData";
    static constexpr int kOwnedListSize = 100;

    int heroMoveBoolInt = 0;        // 0 = on-screen stick, 1 = tap to move
    int firstGameSceneBoolInt = 0;  // 1 once the first-game preparation filled the lists
    MoneyData moneyData;
    HeroSaveData heroSaveData;
    PlayerSaveData playerSaveData;
    // Owned-item lists: entries are empty (null) until the first-game preparation puts a
    // record at every index.
    std::vector<std::optional<SoubiSaveData>> bukiSaveDataList =
        std::vector<std::optional<SoubiSaveData>>(kOwnedListSize);
    std::vector<std::optional<SoubiSaveData>> bouguSaveDataList =
        std::vector<std::optional<SoubiSaveData>>(kOwnedListSize);
    std::vector<std::optional<AkuseSaveData>> akuseSaveDataList =
        std::vector<std::optional<AkuseSaveData>>(kOwnedListSize);
    std::vector<std::optional<GirlSaveData>> girlSaveDataList =
        std::vector<std::optional<GirlSaveData>>(kOwnedListSize);
    std::vector<int> bossGekihaList = std::vector<int>(100, 0);    // 1 = boss n beaten this life
    std::vector<int> oneDropItemList = std::vector<int>(100, 0);   // 1 = one-time item n taken
    std::vector<int> plusEndCountList = std::vector<int>(100, 0);  // 1 = NPC n gave its day
    int plusEndCount = 0;                                          // days given by NPCs in total
    std::vector<int> goldObjectList = std::vector<int>(100, 0);    // 1 = gold pickup n taken
    std::vector<int> crystalObjectList = std::vector<int>(30, 0);  // 1 = crystal pickup n taken
    int bgmBoolInt = 1;
    int seBoolInt = 1;
    int statusPanelBoolInt = 0;  // 1 = open the stat-point panel after a won battle
    int koukokuAmount = 0;       // advert occasion counter
    int beforeDougaKoukokuCount = -4;
    int dougaGetBoolInt = 0;    // 1 = this life's reward-video bonus was taken
    int nowEnemyLevel = 1;      // level of the last encounter line crossed
    int minSelectEnemyNum = 0;  // lowest enemy row the current line draws from
    int maxSelectEnemyNum = 0;  // highest, inclusive
    int tourokuBoolInt = 0;     // 1 = this life's hero was registered online
    int taisenBoolInt = 0;      // 1 = a versus fight was fought this life
    std::vector<int> tutorialBoolInt = std::vector<int>(20, 0);  // 1 = tutorial step n shown
    int bossGekihaNumber = 0;  // bosses beaten this life; more than 20 unlocks the hidden side
    int uramenGetBoolInt = 0;  // 1 = the hidden side is unlocked

    // The highest hero level: the experience curve stops there, and so do the levels and
    // stat points a save may hold.
    static constexpr int kLevelMax = 999999;
    static constexpr int kPlusMax = 150;  // enhancement cap of weapons, armour and accessories

    // What loaded values are checked against: the rows of the tables the game loaded and
    // the scenes it can open.
    struct Limits {
        int bukiRows = kOwnedListSize;
        int bouguRows = kOwnedListSize;
        int akuseRows = kOwnedListSize;
        int girlRows = kOwnedListSize;
        int enemyRows = 1 << 30;  // the encounter lines draw their enemy rows from it
        std::function<bool(std::string_view)> sceneExists;  // empty: every scene name is kept
    };
    // Limits from the row counts of the loaded tables (a table not loaded, 0, counts as
    // the owned lists' length) and the scenes a save can open
    // (the maps in the resource roots).
    static Limits LimitsFor(std::size_t bukiRows, std::size_t bouguRows, std::size_t akuseRows,
                            std::size_t girlRows, std::size_t enemyRows);
    // The running game's limits: its loaded tables and scenes.
    static Limits GameLimits();

    // The exact stored text (compact JSON, fields in the order of the field list, which is
    // the order above).
    std::string ToJson() const;
    // Reads a stored text onto `out` (a default record): unknown keys are skipped, missing
    // keys keep their defaults, and every value is brought into its range with a logged
    // warning (see Normalise; `limits` defaults to GameLimits()). False, with a reason, when
    // the text is not JSON, breaks the JSON limits (engine/JsonLimits.h) or a value has the
    // wrong type.
    static bool FromJson(std::string_view text, SaveData& out, std::string* error);
    // The same; `*normalised` receives the number of values brought into range.
    static bool FromJson(std::string_view text, SaveData& out, std::string* error, int* normalised,
                         const Limits* limits = nullptr);

    // Brings every value into the range the game can reach, logging a warning for each one
    // changed: lists to their lengths (missing entries at their defaults, extras dropped),
    // table indices within the loaded tables (an accessory box outside them becomes
    // empty), flags to 0 or 1, enhancements to 0 .. 150, counters, gold and crystals to 0
    // and above (the days left may stand below 0 until the boot adds the bonus days),
    // levels and stat points to the curve's end, an unknown scene to the town, and texts to
    // valid UTF-8 (invalid bytes become U+FFFD) of at most 256 bytes. Returns the number of values changed.
    int Normalise();
    int Normalise(const Limits& limits);

    // Growth that never wraps: a sum beyond the type's range stops at its limit; gold and
    // crystals never go below 0. Call these wherever gold, crystals or a counter grows.
    static std::int64_t SaturatingAdd(std::int64_t value, std::int64_t amount);
    static int SaturatingAdd(int value, std::int64_t amount);
    void AddGold(std::int64_t amount);
    void AddCrystal(std::int64_t amount);
};
