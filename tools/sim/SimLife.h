#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/field/CharaStatus.h"
#include "game/shell/AkuseAbility.h"
#include "game/shell/MasterTables.h"
#include "game/shell/SaveData.h"
#include "tools/sim/SimChain.h"

namespace Sim {

using Tables = MasterTables;

// Loads the six tables through the resource roots (Paths::SetAssetRoots).
bool LoadTables(Tables& t, std::string* error);

// How the simulated player plays.
enum class Policy {
    Greedy,    // points kept in step with the enemies' evasion, luck and stun; gear; deepest winnable floor
    Attack,    // every point on attack and health
    Cautious,  // as greedy, but fights only what it wins almost surely
};
bool ParsePolicy(const std::string& name, Policy* out);
const char* PolicyName(Policy p);

// The lottery's five prices (set on the lottery screen).
struct LotteryCosts {
    std::int64_t normal = 0;
    std::int64_t normal10 = 0;
    int rare = 0;
    int rare10 = 0;
    int goldExchange = 0;  // read for completeness; no policy exchanges crystals for gold
};

struct Options {
    Policy policy = Policy::Greedy;
    int lives = 40;
    std::uint64_t seed = 1;
    int samples = 8;                                 // fights per win-chance estimate
    LotteryCosts lottery{3000, 27000, 30, 270, 10};  // as the shipped scene values
    int lotteryLevel = 300;                          // best level that opens the lottery
};

struct FloorStat {
    std::string name;
    int battles = 0;
    int wins = 0;
};

struct LifeReport {
    int life = 0;
    int level = 0;      // level the life ended at
    int bestLevel = 0;  // best level ever after it
    int bosses = 0;     // bosses beaten in this life
    int daysUsed = 0;   // days spent: one per battle, two more per defeat
    int battles = 0;
    int losses = 0;
    std::int64_t gold = 0;  // gold earned in this life
    int crystals = 0;       // crystals held at its end
    std::string deepest;    // deepest floor reached
    bool hiddenOpen = false;
    std::vector<FloorStat> floors;  // floors where it fought, in chain order
};

struct FightResult {
    bool win = false;
    bool gekirare = false;  // a very rare encounter
};

// One fight to the end between the two statuses, both at full hit points, frame by frame
// at 1/30 s as the combatants step: attack timers, stuns, hit rolls, evasion. True when the
// hero wins; a fight nobody wins in five minutes counts as lost.
bool RunFight(const CharaStatus& hero, const CharaStatus& enemy);

// Plays lives one after another on one save record, as a player would: every life starts
// in the town with what the earlier lives kept.
class Simulator {
public:
    Simulator(const Tables& tables, const Chain& chain, Options options);

    // Where battles are fought: without a hook, on the simulator's own frame loop with the
    // game's formulas; with one, wherever the hook plays them (the real battle panel, see
    // SimPanel.h). The hook plays one battle of the hero `save` holds, in line `line` of
    // `floor` (or against boss row `bossRow`), and leaves its outcome in `save`.
    using FightHook = std::function<FightResult(SaveData& save, const Floor& floor, int line, int bossRow)>;
    void SetFightHook(FightHook hook) { hook_ = std::move(hook); }

    LifeReport PlayLife();
    std::vector<LifeReport> Run();

    // Chance (0..1) that the hero as it stands now beats an enemy of `row` at `level`
    // (a boss row when `boss`), from fights on the game's own numbers.
    float EstimateWin(int row, int level, bool boss);

    const SaveData& Save() const { return save_; }

private:
    const Floor& FloorAt(int index) const;
    int ChainSize() const;
    void StartLife();
    void RefreshHero();
    void SpendPoints(int referenceLevel);
    void ShopAndEquip();
    void EquipAccessories();
    void ChooseGirl();
    float AkuseScore(int row) const;
    bool FightOnce(int row, int level, bool boss, bool gekirare, FloorStat& stat);
    bool FightAtLine(const Floor& f, int line, FloorStat& stat);
    bool FightHooked(const Floor& f, int line, int bossRow, FloorStat& stat);
    void AfterWin();
    void Arrive(int floorIndex);
    void WalkOn();
    void EndOfLifeLottery();
    void Draw(int count, bool paidWithCrystals);
    void Obtain(int kind, int row);
    int DaysLeft() const;
    FloorStat& StatFor(const std::string& name);

    const Tables& t_;
    const Chain& chain_;
    Options opt_;
    SaveData save_;
    AkuseAbility akuse_;
    CharaStatus hero_;
    std::int64_t lastNextExp_ = 12;
    int life_ = 0;
    bool onHidden_ = false;
    int floor_ = -1;  // index in the chain being walked (-1: the town)
    int line_ = -1;   // line of that floor the hero has walked into (-1: before the first)
    int lastLineLevel_ = 1;
    LifeReport report_;
    FightHook hook_;
};

struct Milestones {
    int level300 = 0;  // first life whose best level reached 300 (0: never)
    int level1000 = 0;
    int bosses21 = 0;  // first life that beat 21 bosses
    // Longest run of lives that raised neither the best level nor the boss record, up to the
    // life that beat 21 bosses.
    int longestStall = 0;
};
Milestones FindMilestones(const std::vector<LifeReport>& lives);

}  // namespace Sim
