/*
 * Plays lives of the hero over a loaded chain of floors, with a policy making the choices a player
 * would make. PlayLife is the main loop: it estimates chances by running sample fights, then walks
 * on, fights a boss, moves down a floor or farms a line, until the days run out. Each win goes
 * through AfterWin, which turns the new experience, points and gold into a stronger hero before
 * the next choice. The save record outlives a life, while hero_ and akuse_ are derived from it and
 * hold old values until RefreshHero runs. Sample fights and real ones draw from the same random
 * stream, so an extra roll anywhere changes what follows.
 */
#include "tools/sim/SimLife.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"
#include "game/battle/BattleRules.h"
#include "game/field/FieldRules.h"
#include "game/shell/Boot.h"

namespace Sim {

bool LoadTables(Tables& t, std::string* error) {
    return t.Load(error);
}

// The match is exact and case-sensitive. An unknown name returns false and leaves *out as it was,
// so a default set by the caller survives.
bool ParsePolicy(const std::string& name, Policy* out) {
    if (name == "greedy")
        *out = Policy::Greedy;
    else if (name == "attack")
        *out = Policy::Attack;
    else if (name == "cautious")
        *out = Policy::Cautious;
    else
        return false;
    return true;
}

// Gives back the spellings ParsePolicy accepts, so the two lists have to change together.
const char* PolicyName(Policy p) {
    switch (p) {
        case Policy::Greedy:
            return "greedy";
        case Policy::Attack:
            return "attack";
        case Policy::Cautious:
            return "cautious";
    }
    return "?";
}

namespace {

constexpr float kFrame = 1.0f / 30.0f;
// The 30 repeats the frame rate of kFrame: 9000 frames of 1/30 s make 300 s. Changing one without
// the other changes the time limit.
constexpr int kMaxFrames = 30 * 300;  // a fight nobody wins in five minutes counts as lost
// Upper limit for plusAmount when Obtain gets a further copy of an owned item.
constexpr int kPlusMax = 150;

// One combatant's per-frame timers (attack timer, stun) as the battle runs them.
struct Side {
    float atkTimer = 0.0f;
    // Set by RunFight when the other side's hit stuns; Step clears it once the stun time has
    // passed.
    bool isStan = false;
    float stanTimer = 0.0f;
    // True when this frame ends in an attack.
    bool Step(float speed, float stanTime) {
        // A stunned side keeps its attack timer where it was and goes on from there afterwards.
        // The frame that ends the stun still returns false, so charging resumes one frame later.
        if (isStan) {
            stanTimer += kFrame;
            if (stanTimer > stanTime) {
                isStan = false;
                stanTimer = 0.0f;
            }
            return false;
        }
        atkTimer += kFrame;
        BattleRules::SpeedBarProgress(atkTimer, speed);
        // The overshoot is dropped, so the interval rounds up to whole frames: a speed of 0.05 s
        // is not reached after one frame (0.033) but after two (0.067), giving an attack every
        // second frame.
        if (atkTimer >= speed) {
            atkTimer = 0.0f;
            return true;
        }
        return false;
    }
};

}  // namespace

// Runs one fight frame by frame and returns true if the hero wins. Health is counted in local
// copies, so both statuses stay as they were and EstimateWin can reuse the same hero for sample
// after sample.
bool RunFight(const CharaStatus& hero, const CharaStatus& enemy) {
    const BattleStatus bs = BattleRules::MakeBattleStatus(hero, enemy);
    std::int64_t heroHp = hero.statusList[0], enemyHp = enemy.statusList[0];
    Side h, e;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        // The hero acts first in each frame. If both sides would land a killing blow in the same
        // frame, the hero wins, because the function returns before the enemy's step.
        if (h.Step(hero.speed, bs.STAN_TIME)) {
            const BattleRules::Hit hit = BattleRules::RollHit(bs.heroAtk, bs.heroCritical, bs.CRITICAL_RATE);
            // An evaded attack loses its stun chance as well as its damage.
            if (!(Random::Range(0.0f, 100.0f) < bs.enemyKaihi)) {
                // The enemy's step comes later in the same frame, so this stun already costs it
                // that frame, while a stunned hero loses time from the next frame on. A stun that
                // lands during a stun does not restart stanTimer, so it adds no time.
                if (Random::Range(0.0f, 100.0f) < bs.enemyStanRate) e.isStan = true;
                enemyHp -= hit.damage;
                if (enemyHp <= 0) return true;
            }
        }
        if (e.Step(enemy.speed, bs.STAN_TIME)) {
            const BattleRules::Hit hit =
                BattleRules::RollHit(bs.enemyAtk, bs.enemyCritical, bs.CRITICAL_RATE);
            if (!(Random::Range(0.0f, 100.0f) < bs.heroKaihi)) {
                if (Random::Range(0.0f, 100.0f) < bs.heroStanRate) h.isStan = true;
                heroHp -= hit.damage;
                if (heroHp <= 0) return false;
            }
        }
    }
    return false;
}

namespace {

// Puts gear on one scale for shopping and wearing: main status plus 0.3 of the stun status, each
// raised by its rate in percent. The item's plus adds percentage points to the main part alone.
// Status 100 with rate 10 and plus 5 gives 115; a stun status of 50 at rate 0 adds 15, for 130.
float SoubiValue(const SoubiMaster& m, int plus) {
    return static_cast<float>(m.Status) * (1.0f + static_cast<float>(m.StatusRate + plus) / 100.0f) +
           0.3f * static_cast<float>(m.StanStatus) * (1.0f + static_cast<float>(m.StanStatusRate) / 100.0f);
}

template <typename Rec>
Rec& Slot(std::vector<std::optional<Rec>>& list, int i) {
    // Creates the record on first use, so this is for writing; code that just looks tests the
    // optional itself. The index must lie inside the list, which is not grown here.
    auto& o = list[static_cast<std::size_t>(i)];
    if (!o) o = Rec{};
    return *o;
}

}  // namespace

// The save is prepared once here and then carried from life to life; StartLife resets just the
// part that belongs to one life. Seeding restarts the shared random stream, so building another
// Simulator also affects the rolls of one already running.
Simulator::Simulator(const Tables& tables, const Chain& chain, Options options)
    : t_(tables), chain_(chain), opt_(options) {
    Random::Seed(opt_.seed);
    Boot::Init(save_);  // the first-game preparation: weapon 0, armour 0 and heroine 0 owned
}

// floor_ is an index into whichever chain onHidden_ selects, so whoever flips onHidden_ must also
// set floor_ anew.
int Simulator::ChainSize() const {
    return static_cast<int>(onHidden_ ? chain_.hidden.size() : chain_.main.size());
}

const Floor& Simulator::FloorAt(int index) const {
    return onHidden_ ? chain_.hidden[static_cast<std::size_t>(index)]
                     : chain_.main[static_cast<std::size_t>(index)];
}

// Depends on the worn accessories through akuse_, so it reflects a change of accessories after the
// next RefreshHero.
int Simulator::DaysLeft() const {
    return Boot::CalcEndCount(save_, akuse_.addPlayCount);
}

// Finds the floor's counters by name, adding a zeroed record for a new name. Adding one may move
// the others, so callers fetch the reference again for each battle.
FloorStat& Simulator::StatFor(const std::string& name) {
    for (FloorStat& s : report_.floors) {
        if (s.name == name) return s;
    }
    report_.floors.push_back({name, 0, 0});
    return report_.floors.back();
}

// Recomputes what follows from the save, and must run after experience, spent points or gear
// change. The order matters: accessories first, since the status inputs take akuse_, then the
// level, then the hero's statuses from both.
void Simulator::RefreshHero() {
    akuse_.SetAkuseAbility(t_.akuse.All(), save_.heroSaveData, save_.akuseSaveDataList);
    HeroSaveData& h = save_.heroSaveData;
    std::int64_t spent = 0;
    for (int p : h.pointList) spent += p;
    // The results are fed back in on the next call (saveLevel, nextTotalExp, lastNextExp_), so
    // these belong together with totalExp and StartLife resets them as a set. The free points are
    // worked out from the level and the sum already spent.
    const FieldRules::HeroLevelState s =
        FieldRules::CalcHeroLevel(h.totalExp, h.nextTotalExp, h.saveLevel, spent, lastNextExp_);
    lastNextExp_ = s.nextExp;
    h.saveLevel = s.level;
    h.nextTotalExp = s.nextTotalExp;
    h.furiwakePoint = s.furiwakePoint;
    hero_.level = s.level;
    hero_.HeroStatusInit(HeroStatusInputsFrom(save_, t_.buki.All(), t_.bougu.All(), t_.girls.All(), akuse_));
}

// Plays opt_.samples full fights with the hero as last refreshed and returns the share won; 20
// samples give steps of 0.05. Nothing in the save changes, but random numbers are used up. With no
// samples the result is 0, as the divisor is at least 1.
float Simulator::EstimateWin(int row, int level, bool boss) {
    int wins = 0;
    for (int i = 0; i < opt_.samples; ++i) {
        CharaStatus enemy;
        if (boss)
            enemy.BossStatusInit(level, t_.bosses.All()[static_cast<std::size_t>(row)]);
        else
            enemy.EnemyStatusInit(level, t_.enemies.All()[static_cast<std::size_t>(row)].Type);
        if (RunFight(hero_, enemy)) ++wins;
    }
    return static_cast<float>(wins) / static_cast<float>(std::max(1, opt_.samples));
}

void Simulator::Obtain(int kind, int row) {
    // The first copy marks the record as owned; each further copy adds 1 to its plus, up to
    // kPlusMax. Three copies of a new item therefore leave it owned with two added to its plus.
    auto raise = [](auto& rec) {
        if (rec.getBoolInt != 0)
            rec.plusAmount = std::min(rec.plusAmount + 1, kPlusMax);
        else
            rec.getBoolInt = 1;
    };
    if (kind == 0 && row < static_cast<int>(t_.buki.All().size()))
        raise(Slot(save_.bukiSaveDataList, row));
    else if (kind == 1 && row < static_cast<int>(t_.bougu.All().size()))
        raise(Slot(save_.bouguSaveDataList, row));
    else if (kind == 2 && row < static_cast<int>(t_.akuse.All().size()))
        raise(Slot(save_.akuseSaveDataList, row));
}

// One battle, opened by the gauge or by touching a boss: a day, the fight, the outcome.
bool Simulator::FightOnce(int row, int level, bool boss, bool gekirare, FloorStat& stat) {
    HeroSaveData& h = save_.heroSaveData;
    // The day is paid before the outcome is known and a defeat takes two more, so a loss costs 3
    // days. daysUsed follows the same prices.
    h.endCount -= 1;
    h.battleLimit = 100.0f;  // the opening refills the gauge
    ++report_.battles;
    ++report_.daysUsed;
    ++stat.battles;
    const EnemyMaster& m =
        boss ? static_cast<const EnemyMaster&>(t_.bosses.All()[static_cast<std::size_t>(row)])
             : t_.enemies.All()[static_cast<std::size_t>(row)];
    CharaStatus enemy;
    if (boss)
        enemy.BossStatusInit(level, t_.bosses.All()[static_cast<std::size_t>(row)]);
    else
        enemy.EnemyStatusInit(level, m.Type);
    // Decided before the fight, with the bonuses held at its start, so the roll is used up even
    // when the hero loses.
    const bool drop =
        BattleRules::DropsItem(Random::Range(0, 100), m.DropRate, akuse_.addDrop, hero_.addGirlDropRate);
    if (!RunFight(hero_, enemy)) {
        h.endCount -= 2;
        ++h.loseCount;
        ++report_.losses;
        report_.daysUsed += 2;
        return false;
    }
    ++stat.wins;
    const BattleRules::RewardBonus b = BattleRules::MakeRewardBonus(akuse_, hero_);
    const std::int64_t gold = BattleRules::GoldAmount(level, m.HoseiGold, b);
    save_.moneyData.gold += gold;
    report_.gold += gold;
    // This raises the saved total alone; the level in hero_ follows in AfterWin.
    h.totalExp += BattleRules::ExpAmount(level, m.HoseiExp, b);
    if (boss) {
        // The flag in bossGekihaList keeps PlayLife from choosing this boss again in the same
        // life, and PlusCount gives days back.
        ++save_.bossGekihaNumber;
        h.endCount += t_.bosses.All()[static_cast<std::size_t>(row)].PlusCount;
        save_.bossGekihaList[static_cast<std::size_t>(row)] = 1;
        ++h.bossCount;
    }
    // A win brings an item or a chance of a crystal, not both: the crystal roll happens when no
    // item dropped, at about 30 percent after a rare alert and 1.8 percent otherwise.
    if (drop)
        Obtain(m.DropSyurui, m.DropNumber);
    else if (Random::Range(0.0f, 100.0f) <= (gekirare ? 30.0f : 1.8f))
        save_.moneyData.crystal += 1;
    // Comes after the rewards are booked, because it levels up from totalExp and spends the gold.
    AfterWin();
    return true;
}

void Simulator::AfterWin() {
    // Levelling comes first so that there are points to spend, and spending comes before the shop
    // so that accessories are scored against the new statuses. lastLineLevel_ must already hold
    // the level of the battle just won.
    RefreshHero();
    save_.playerSaveData.maxLevel = std::max(save_.playerSaveData.maxLevel, hero_.level);
    SpendPoints(lastLineLevel_);
    ShopAndEquip();
}

// A battle played by the hook: the counters from what it did to the save record.
bool Simulator::FightHooked(const Floor& f, int line, int bossRow, FloorStat& stat) {
    // The hook changes save_ itself, so gold and defeats are taken as differences from the values
    // before the call. A drop in gold counts as 0, and a battle not won without a higher loseCount
    // is charged as one day.
    const std::int64_t gold = save_.moneyData.gold;
    const int losses = save_.heroSaveData.loseCount;
    const FightResult r = hook_(save_, f, line, bossRow);
    ++report_.battles;
    ++report_.daysUsed;
    ++stat.battles;
    if (save_.heroSaveData.loseCount > losses) {
        ++report_.losses;
        report_.daysUsed += 2;
    }
    report_.gold += std::max<std::int64_t>(0, save_.moneyData.gold - gold);
    if (!r.win) {
        // The hook may have changed the save even without a win, so the derived state is rebuilt
        // here too.
        RefreshHero();
        return false;
    }
    ++stat.wins;
    AfterWin();
    return true;
}

// A battle opened by the gauge inside `line`: the line's rare alert, the floor's rare enemy
// or one of its two rows.
bool Simulator::FightAtLine(const Floor& f, int li, FloorStat& stat) {
    const Line& line = f.lines[static_cast<std::size_t>(li)];
    // Set ahead of the hook branch because AfterWin and AkuseScore read it on either path.
    lastLineLevel_ = line.level;
    if (hook_) return FightHooked(f, li, -1, stat);
    // The rare alert takes precedence, then the floor's rare enemy, then the line's two rows. A
    // mapRareRate of 5 passes on rolls 0 to 4, that is 5 in 100 of the battles without an alert.
    const FieldRules::RareRoll rare = FieldRules::RollRare(line.rareRate);
    int row;
    if (rare.gekirare)
        row = line.rareEnemyNum;
    else if (static_cast<float>(Random::Range(0, 100)) < f.mapRareRate)
        row = f.mapRareNumber;
    else
        row = Random::Range(line.minRow, line.maxRow + 1);
    // Row numbers come from map data, so they are kept inside the enemy table, which must have at
    // least one row.
    row = std::clamp(row, 0, static_cast<int>(t_.enemies.All().size()) - 1);
    return FightOnce(row, line.level, false, rare.gekirare, stat);
}

// Arrives on floor `index`: what the hero finds there the first time it passes.
void Simulator::Arrive(int index) {
    const Floor& f = FloorAt(index);
    floor_ = index;
    // -1 means standing before the first line; the next WalkOn makes it 0.
    line_ = -1;
    // Called for its side effect: the floor shows up in the report even if no battle is fought
    // there.
    StatFor(f.name);
    // StartLife does not clear these flags, so a pickup pays once per save and not once per life.
    // Indexes past the list sizes are skipped.
    for (const Pickup& p : f.pickups) {
        if (p.kind == Pickup::Kind::Gold && p.index < 100 && !save_.goldObjectList[p.index]) {
            save_.goldObjectList[p.index] = 1;
            save_.moneyData.gold += p.amount;
        } else if (p.kind == Pickup::Kind::Crystal && p.index < 30 && !save_.crystalObjectList[p.index]) {
            save_.crystalObjectList[p.index] = 1;
            save_.moneyData.crystal += p.amount;
        } else if (p.kind == Pickup::Kind::OneDrop && p.index < 100 && !save_.oneDropItemList[p.index]) {
            save_.oneDropItemList[p.index] = 1;
            save_.moneyData.crystal += p.amount;
        }
    }
    for (int n : f.tutorials) {
        if (n >= 0 && n < 20 && !save_.tutorialBoolInt[n]) {
            save_.tutorialBoolInt[n] = 1;
            save_.moneyData.crystal += 10;
        }
    }
    const int days = DaysLeft();
    // Both ends of the day window count. The heroine stays owned in later lives, but ChooseGirl
    // runs at the start of a life, so one met now can be chosen from the next life on.
    for (const Girl& g : f.girls) {
        if (days >= g.minDays && days <= g.maxDays && g.number < 100)
            Slot(save_.girlSaveDataList, g.number).getBoolInt = 1;
    }
    // The roll is made just for entries not yet taken; a failed one leaves the flag clear, so a
    // later arrival tries again. Rate 100 passes on every roll from 0 to 99.
    for (const Yomei& y : f.yomei) {
        if (y.index < 100 && !save_.plusEndCountList[y.index] &&
            y.rate >= static_cast<float>(Random::Range(0, 100))) {
            save_.plusEndCountList[y.index] = 1;
            save_.plusEndCount += 1;
        }
    }
}

// Walks on into the next line of the floor (or, past the last one, to the way down): the
// gauge drains on the way and opens battles in the line being walked.
void Simulator::WalkOn() {
    const Floor& f = FloorAt(floor_);
    if (f.lines.empty()) return;
    // Frame by frame at full tilt on the stick: the hero moves the stick's step per 0.02 s
    // physics step and the gauge drains as the field drains it each frame; an empty gauge
    // opens a battle in the line being walked, and the battle refills it.
    const float share = f.walkLength / static_cast<float>(f.lines.size() + 1);
    // The walk is cut into one share per line plus one for the way down: 3 lines over 400 units
    // give 4 shares of 100. The fourth call keeps line_ at 2, so battles on the last stretch still
    // come from the last line.
    line_ = std::min(line_ + 1, static_cast<int>(f.lines.size()) - 1);
    const Line& line = f.lines[static_cast<std::size_t>(line_)];
    lastLineLevel_ = line.level;
    float& gauge = save_.heroSaveData.battleLimit;
    // Stops early when the days run out, with line_ already moved on, so callers check DaysLeft
    // afterwards. A lost battle does not stop the walk; it just costs days.
    for (float walked = 0.0f; walked < share && DaysLeft() > 0;) {
        // One frame of 1/30 s covers 1.67 physics steps of 0.02 s. The step is asked for anew each
        // frame because a win can change the worn accessories.
        walked += FieldRules::StickStep(static_cast<float>(akuse_.addMove)) * (kFrame / 0.02f);
        if (FieldRules::StepBattleLimit(gauge, false, static_cast<float>(akuse_.addEncount), 25.0f, kFrame) ==
            FieldRules::GaugeStep::OpenBattle) {
            FightAtLine(f, line_, StatFor(f.name));
            // FightOnce has already refilled the gauge; this covers a battle played by the hook.
            gauge = 100.0f;
        }
    }
}

void Simulator::SpendPoints(int referenceLevel) {
    HeroSaveData& h = save_.heroSaveData;
    int free = h.furiwakePoint;
    if (free <= 0) return;
    std::vector<int>& p = h.pointList;
    // Cuts each request to what is left and ignores zero or less, so the branches below cannot
    // spend more than `free`.
    auto add = [&](int stat, int n) {
        n = std::min(n, free);
        if (n <= 0) return;
        p[static_cast<std::size_t>(stat)] += n;
        free -= n;
    };
    // 11 points give 6 to status 1 (66 / 10 rounded down) and the remaining 5 to status 0.
    if (opt_.policy == Policy::Attack) {
        const int atk = free * 6 / 10;
        add(1, atk);
        add(0, free);
    } else {
        // Evasion, luck and stun are differences: keep each near what the enemies bring,
        // with at most half of the new points.
        int budget = free / 2;
        const float ref = static_cast<float>(referenceLevel);
        const struct {
            int stat;
            float want;
        } chase[] = {{6, 1.0f * ref}, {4, 0.9f * ref}, {5, 0.8f * ref}};
        // The order is a priority: an earlier status can use up the shared budget before a later
        // one gets its turn.
        for (const auto& c : chase) {
            const float have = static_cast<float>(hero_.statusList[static_cast<std::size_t>(c.stat)]);
            const int need = static_cast<int>(std::max(0.0f, c.want - have));
            const int n = std::min(need, budget);
            add(c.stat, n);
            budget -= n;
        }
        // Fixed before the split so that the percentages refer to the same amount. With 10 points
        // left, statuses 1, 0 and 2 get 4, 3 and 1, and status 3 takes the 2 that remain after
        // rounding.
        const int rest = free;
        add(1, rest * 45 / 100);
        add(0, rest * 35 / 100);
        add(2, rest * 15 / 100);
        add(3, free);
    }
    h.furiwakePoint = 0;
    RefreshHero();
}

// Scores one accessory as if worn alone, by loading its effect into an empty AkuseAbility. The
// score still shifts with hero_ and lastLineLevel_, so scores are comparable when taken at the
// same moment.
float Simulator::AkuseScore(int row) const {
    const AkuseMaster& m = t_.akuse.All()[static_cast<std::size_t>(row)];
    AkuseAbility one;
    AkuseAbility::Effect e;
    e.selectAkuse = m.SelectAkuse;
    e.selectAdd = m.SelectAdd;
    e.selectStatus = m.SelectStatus;
    e.amount = m.Amount;
    const auto& rec = save_.akuseSaveDataList[static_cast<std::size_t>(row)];
    e.plusAmount = rec ? rec->plusAmount : 0;
    one.AddEffect(e);
    static constexpr float kStatWeight[7] = {1.5f, 2.0f, 1.0f, 0.6f, 0.8f, 0.6f, 0.8f};
    // Extra days outweigh the percentage terms by far, then come effects that lower addEncount; a
    // positive addEncount adds nothing. An addEncount of -20 gives 2e7.
    float s =
        1e9f * static_cast<float>(one.addPlayCount) - 1e6f * static_cast<float>(std::min(0, one.addEncount));
    // Turns flat bonuses into percent of a typical win so that they can be added to rate bonuses.
    // At level 20 a win is taken as 200 experience, so a flat 10 counts as 5 percent and scores
    // 15. Gold per win is taken as twice that.
    const float expPerWin = 4.0f * static_cast<float>(std::max(1, lastLineLevel_)) + 120.0f;
    s += 3.0f * (static_cast<float>(one.addExpRate) + 100.0f * static_cast<float>(one.addExp) / expPerWin);
    s += 1.0f * (static_cast<float>(one.addGoldRate) +
                 100.0f * static_cast<float>(one.addGold) / (expPerWin * 2.0f));
    for (int k = 0; k < 7; ++k) {
        // A flat status bonus counts relative to the hero's current value: 50 on 500 is 10
        // percent. The minimum of 1 avoids dividing by zero.
        const float have =
            static_cast<float>(std::max<std::int64_t>(1, hero_.statusList[static_cast<std::size_t>(k)]));
        s += kStatWeight[k] *
             (static_cast<float>(one.addStatusRateList[static_cast<std::size_t>(k)]) +
              100.0f * static_cast<float>(one.addStatusList[static_cast<std::size_t>(k)]) / have);
    }
    s += 20.0f * static_cast<float>(one.addDrop) + 0.05f * static_cast<float>(one.addMove);
    return s;
}

void Simulator::EquipAccessories() {
    std::vector<std::pair<float, int>> owned;
    for (int i = 0; i < static_cast<int>(t_.akuse.All().size()); ++i) {
        const auto& rec = save_.akuseSaveDataList[static_cast<std::size_t>(i)];
        if (rec && rec->getBoolInt) owned.push_back({AkuseScore(i), i});
    }
    // Sorts from best to worst; at equal scores the higher row comes first.
    std::sort(owned.rbegin(), owned.rend());
    std::vector<int>& boxes = save_.heroSaveData.setAkuseNumberList;
    // Boxes beyond the owned accessories get -10; ShopAndEquip recognises an empty box by its
    // negative number.
    for (std::size_t b = 0; b < boxes.size(); ++b) boxes[b] = b < owned.size() ? owned[b].second : -10;
}

void Simulator::ShopAndEquip() {
    // One purse for the three purchases below: weapon first, then armour, then an accessory from
    // what remains. A call buys at most one of each.
    std::int64_t& gold = save_.moneyData.gold;
    HeroSaveData& h = save_.heroSaveData;
    auto shop = [&](const std::vector<SoubiMaster>& rows, std::vector<std::optional<SoubiSaveData>>& owned,
                    int& worn) {
        // Buy the strongest row on sale that is affordable and better than the best owned.
        float best = 0.0f;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const auto& r = owned[static_cast<std::size_t>(i)];
            if (r && r->getBoolInt)
                best = std::max(best, SoubiValue(rows[static_cast<std::size_t>(i)], r->plusAmount));
        }
        int buy = -1;
        float buyValue = best;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const auto& r = owned[static_cast<std::size_t>(i)];
            const SoubiMaster& m = rows[static_cast<std::size_t>(i)];
            // Owned rows are skipped, so the shop is not used to raise a plus. A negative Value
            // marks a row that is not for sale.
            if ((r && r->getBoolInt) || m.Value < 0 || m.Value > gold) continue;
            const float v = SoubiValue(m, 0);
            if (v > buyValue) {
                buyValue = v;
                buy = i;
            }
        }
        if (buy >= 0) {
            gold -= rows[static_cast<std::size_t>(buy)].Value;
            Slot(owned, buy).getBoolInt = 1;
        }
        // Runs even when nothing was bought, since a drop or a raised plus may have changed which
        // owned item is best. If nothing is owned, `worn` keeps its number.
        float wornValue = -1.0f;
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const auto& r = owned[static_cast<std::size_t>(i)];
            if (!r || !r->getBoolInt) continue;
            const float v = SoubiValue(rows[static_cast<std::size_t>(i)], r->plusAmount);
            if (v > wornValue) {
                wornValue = v;
                worn = i;
            }
        }
    };
    shop(t_.buki.All(), save_.bukiSaveDataList, h.buki_number);
    shop(t_.bougu.All(), save_.bouguSaveDataList, h.bougu_number);
    // Accessories: the best-scoring affordable one on sale that beats the weakest worn box.
    float weakest = 1e30f;
    int empty = 0;
    for (int n : h.setAkuseNumberList) {
        if (n < 0)
            ++empty;
        else
            weakest = std::min(weakest, AkuseScore(n));
    }
    // With a free box an accessory just needs a score above 0; with the boxes full it has to beat
    // the weakest one worn.
    if (empty > 0) weakest = 0.0f;
    int buy = -1;
    float buyScore = weakest;
    for (int i = 0; i < static_cast<int>(t_.akuse.All().size()); ++i) {
        const AkuseMaster& m = t_.akuse.All()[static_cast<std::size_t>(i)];
        const auto& r = save_.akuseSaveDataList[static_cast<std::size_t>(i)];
        if ((r && r->getBoolInt) || m.Value < 0 || m.Value > gold) continue;
        const float s = AkuseScore(i);
        if (s > buyScore) {
            buyScore = s;
            buy = i;
        }
    }
    if (buy >= 0) {
        gold -= t_.akuse.All()[static_cast<std::size_t>(buy)].Value;
        Slot(save_.akuseSaveDataList, buy).getBoolInt = 1;
    }
    // Re-sorts the owned accessories, drops included, before the refresh that brings the new gear
    // into hero_.
    EquipAccessories();
    RefreshHero();
}

// Picks the owned heroine with the highest weighted bonus. Amount 10 on SelectStatus 7 scores 30
// when SelectAdd is set and 0.1 when it is not. Ties go to the lower row, and with none owned
// girlNumber stays. The caller has to refresh the hero afterwards.
void Simulator::ChooseGirl() {
    static constexpr float kWeight[10] = {1.5f, 2.0f, 1.0f, 0.5f, 0.7f, 0.7f, 0.7f, 3.0f, 1.0f, 20.0f};
    float best = -1.0f;
    for (int i = 0; i < static_cast<int>(t_.girls.All().size()); ++i) {
        const auto& r = save_.girlSaveDataList[static_cast<std::size_t>(i)];
        if (!r || !r->getBoolInt) continue;
        const GirlMaster& g = t_.girls.All()[static_cast<std::size_t>(i)];
        const int k = std::clamp(g.SelectStatus, 0, 9);
        const float s = g.SelectAdd != 0 ? static_cast<float>(g.Amount) * kWeight[k]
                                         : static_cast<float>(g.Amount) * 0.01f;
        if (s > best) {
            best = s;
            save_.heroSaveData.girlNumber = i;
        }
    }
}

// The lottery's draw: kind one of three, star group by the roll, item uniform in its group.
void Simulator::Draw(int count, bool rare) {
    // Rolled once per call, so a lucky batch of ten is upgraded as a whole.
    if (!rare && Random::Range(0.0f, 100.0f) <= 2.2f) rare = true;
    for (int i = 0; i < count; ++i) {
        const int kind = Random::Range(0, 3);
        const float r = Random::Range(0.0f, 100.0f);
        int star;
        // A roll of 20 gives 4 stars in a rare draw and 2 in a normal one.
        if (rare)
            star = r < 15.0f ? 5 : r <= 40.0f ? 4 : 3;
        else
            star = r < 20.0f ? 3 : r <= 50.0f ? 2 : 1;
        std::vector<int> group;
        if (kind == 2) {
            for (int j = 0; j < static_cast<int>(t_.akuse.All().size()); ++j)
                if (t_.akuse.All()[static_cast<std::size_t>(j)].StarRate == star) group.push_back(j);
        } else {
            const auto& rows = kind == 0 ? t_.buki.All() : t_.bougu.All();
            for (int j = 0; j < static_cast<int>(rows.size()); ++j)
                if (rows[static_cast<std::size_t>(j)].StarRate == star) group.push_back(j);
        }
        if (group.empty()) continue;  // the tables test keeps every group filled
        // The kinds are numbered as Obtain expects, so a duplicate raises the item's plus.
        Obtain(kind, group[static_cast<std::size_t>(Random::Range(0, static_cast<int>(group.size())))]);
    }
}

void Simulator::EndOfLifeLottery() {
    // Below this level nothing is drawn: unspent gold is lost at the next StartLife, while
    // crystals carry over.
    if (save_.playerSaveData.maxLevel < opt_.lotteryLevel) return;
    std::int64_t& gold = save_.moneyData.gold;
    int& crystal = save_.moneyData.crystal;
    const LotteryCosts& c = opt_.lottery;
    // Batches of ten go first and single draws use the rest. With costs of 1000 and 150, 2350 gold
    // buys two batches and two singles, leaving 50. A cost of 0 turns that draw off, which also
    // keeps the loop from running forever.
    while (c.normal10 > 0 && gold >= c.normal10) {
        gold -= c.normal10;
        Draw(10, false);
    }
    while (c.normal > 0 && gold >= c.normal) {
        gold -= c.normal;
        Draw(1, false);
    }
    while (c.rare10 > 0 && crystal >= c.rare10) {
        crystal -= c.rare10;
        Draw(10, true);
    }
    while (c.rare > 0 && crystal >= c.rare) {
        crystal -= c.rare;
        Draw(1, true);
    }
}

// A new life: what heaven's new life resets, the heroine of the new life, the best gear.
void Simulator::StartLife() {
    HeroSaveData& h = save_.heroSaveData;
    // The very first life is not counted as a new round.
    if (life_ > 0) save_.playerSaveData.roundGameCount += 1;
    ++life_;
    h.heroPosX = h.heroPosY = 0;
    std::fill(save_.bossGekihaList.begin(), save_.bossGekihaList.end(), 0);
    h.totalExp = 0;
    h.furiwakePoint = 0;
    std::fill(h.pointList.begin(), h.pointList.end(), 0);
    h.endCount = 10;
    h.battleLimit = 100.0f;
    h.battleCount = h.bossCount = h.loseCount = 0;
    save_.moneyData.gold = 0;
    save_.nowEnemyLevel = 1;
    h.saveLevel = 1;
    h.nextTotalExp = 0;
    save_.bossGekihaNumber = 0;
    lastNextExp_ = FieldRules::KOTEI_EXP;
    lastLineLevel_ = 1;
    // Each life starts on the main chain, even if the hidden side was opened earlier.
    onHidden_ = false;
    floor_ = -1;
    line_ = -1;
    // The heroine has to be chosen before the refresh, and the refresh has to precede the shop,
    // whose accessory scores read hero_. Gold is 0 here, so this mainly puts on gear kept from
    // earlier lives and the lottery.
    ChooseGirl();
    RefreshHero();
    ShopAndEquip();
    report_ = LifeReport{};
    report_.life = life_;
}

LifeReport Simulator::PlayLife() {
    StartLife();
    const float advance = opt_.policy == Policy::Cautious ? 0.95f : 0.8f;
    const float bossGo = opt_.policy == Policy::Cautious ? 0.9f : 0.65f;
    // Averages the line's two rows and leaves rare enemies out. Chances of 1.0 and 0.7 make 0.85,
    // enough for the 0.8 of the other policies but not for the cautious 0.95.
    auto lineChance = [&](const Line& l) {
        return 0.5f * (EstimateWin(l.minRow, l.level, false) + EstimateWin(l.maxRow, l.level, false));
    };
    // With an empty chain floor_ stays -1, the loop is skipped and the report names the town.
    if (ChainSize() > 0) Arrive(0);
    // Each pass takes one decision and then starts over, because a battle can change the hero, the
    // days and the floor.
    while (floor_ >= 0 && DaysLeft() > 0) {
        const Floor& f = FloorAt(floor_);
        const int lines = static_cast<int>(f.lines.size());
        // Deeper into this floor while the next line is winnable.
        if (line_ + 1 < lines && lineChance(f.lines[static_cast<std::size_t>(line_ + 1)]) >= advance) {
            WalkOn();
            continue;
        }
        if (line_ == lines - 1) {
            int unbeaten = -1;
            // Takes the first unbeaten boss in list order and ignores rows outside the boss table.
            // The way down stays closed until none is left.
            for (int b : f.bosses) {
                if (b >= 0 && b < static_cast<int>(t_.bosses.All().size()) &&
                    !save_.bossGekihaList[static_cast<std::size_t>(b)]) {
                    unbeaten = b;
                    break;
                }
            }
            const int bossLevel = f.lines.back().level;
            if (unbeaten >= 0 && EstimateWin(unbeaten, bossLevel, true) >= bossGo) {
                // Set before the fight because AfterWin spends points and scores accessories by
                // this level.
                lastLineLevel_ = bossLevel;
                const bool won = hook_ ? FightHooked(f, lines - 1, unbeaten, StatFor(f.name))
                                       : FightOnce(unbeaten, bossLevel, true, false, StatFor(f.name));
                if (won && save_.bossGekihaNumber > 20 && !onHidden_) {
                    // The stairs home the boss leaves: a town visit opens the hidden side (for
                    // good), and its entrance stands in the town.
                    save_.uramenGetBoolInt = 1;
                    if (!chain_.hidden.empty()) {
                        // Must be switched before Arrive, which looks up floor 0 in the selected
                        // chain. From here `f` is no longer the current floor, and the loop
                        // fetches it again.
                        onHidden_ = true;
                        Arrive(0);
                    }
                }
                continue;
            }
            if (unbeaten < 0 && floor_ + 1 < ChainSize()) {
                const Floor& next = FloorAt(floor_ + 1);
                // The gate looks at the best level of any life so far, not at the hero's present
                // one, so a weak hero may pass it; the win estimate then decides.
                if (save_.playerSaveData.maxLevel >= next.gateLevel && !next.lines.empty() &&
                    lineChance(next.lines[0]) >= advance) {
                    WalkOn();  // the last stretch to the way down
                    if (DaysLeft() <= 0) break;
                    Arrive(floor_ + 1);
                    continue;
                }
            }
        }
        // Farm the line of this floor (up to where the hero stands) or of the floor above
        // that pays most per day spent.
        const Floor* bestFloor = nullptr;
        int bestLine = -1;
        float bestValue = -1.0f;
        // Looks at the floor above and at this one up to line_, since lines further on have not
        // been reached.
        for (int fi = std::max(0, floor_ - 1); fi <= floor_; ++fi) {
            const Floor& cand = FloorAt(fi);
            const int upTo = fi == floor_ ? line_ : static_cast<int>(cand.lines.size()) - 1;
            for (int li = 0; li <= upTo; ++li) {
                const Line& l = cand.lines[static_cast<std::size_t>(li)];
                // The value is expected experience per expected day: a win takes 1 day and a loss
                // 3, hence 1 + 2 * (1 - p). Level 20 at p = 0.8 gives 160 / 1.4, about 114, and
                // beats level 30 at p = 0.5 with 120 / 2 = 60.
                const float p = lineChance(l);
                const float value =
                    p * (4.0f * static_cast<float>(l.level) + 120.0f) / (1.0f + 2.0f * (1.0f - p));
                if (value > bestValue) {
                    bestValue = value;
                    bestFloor = &cand;
                    bestLine = li;
                }
            }
        }
        if (bestLine < 0) {                 // standing before the first line: walk in whatever it holds
            if (line_ + 1 >= lines) break;  // a floor without lines: nothing to fight here
            WalkOn();
            continue;
        }
        // Farming leaves floor_ and line_ alone; the battle is booked on the floor it came from.
        FightAtLine(*bestFloor, bestLine, StatFor(bestFloor->name));
    }
    report_.level = hero_.level;
    report_.bosses = save_.bossGekihaNumber;
    // Read before the lottery, so this is what the life ended with and not what is left after the
    // draws.
    report_.crystals = save_.moneyData.crystal;
    report_.hiddenOpen = save_.uramenGetBoolInt != 0;
    report_.deepest = floor_ >= 0 && ChainSize() > 0 ? FloorAt(floor_).name : "Town1";
    EndOfLifeLottery();
    report_.bestLevel = save_.playerSaveData.maxLevel = std::max(save_.playerSaveData.maxLevel, hero_.level);
    return report_;
}

// The lives must run in order, since each inherits the gear, crystals and best level of those
// before it.
std::vector<LifeReport> Simulator::Run() {
    std::vector<LifeReport> out;
    for (int i = 0; i < opt_.lives; ++i) out.push_back(PlayLife());
    return out;
}

// Records the first life that reaches each goal; 0 means not reached, which works because lives
// are numbered from 1.
Milestones FindMilestones(const std::vector<LifeReport>& lives) {
    Milestones m;
    int best = 0, bossRecord = 0, stall = 0;
    for (const LifeReport& l : lives) {
        if (!m.level300 && l.bestLevel >= 300) m.level300 = l.life;
        if (!m.level1000 && l.bestLevel >= 1000) m.level1000 = l.life;
        if (!m.bosses21 && l.bosses >= 21) m.bosses21 = l.life;
        // Once 21 bosses fall in one life the chain is done; later lives are the end game.
        if (!m.bosses21 || m.bosses21 == l.life) {
            // Compares with the records before this life, so they are updated after the check.
            // With an unchanged level and 5, 5, 5, 7 bosses, the second and third lives stall, the
            // fourth resets the count and longestStall is 2.
            if (l.bestLevel > best || l.bosses > bossRecord)
                stall = 0;
            else
                m.longestStall = std::max(m.longestStall, ++stall);
        }
        best = std::max(best, l.bestLevel);
        bossRecord = std::max(bossRecord, l.bosses);
    }
    return m;
}

}  // namespace Sim
