#include "game/afterlife/TekiTouroku.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/field/Hero.h"
#include "game/shell/SaveData.h"

namespace {

constexpr std::int64_t kCap = 999999999;

std::int32_t Capped(std::int64_t v) {
    return static_cast<std::int32_t>(std::min(v, kCap));
}

template <typename List>
int PlusAmountAt(const List& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() || !list[static_cast<std::size_t>(index)])
        return 0;
    return list[static_cast<std::size_t>(index)]->plusAmount;
}

}  // namespace

TourokuHeroData TekiTouroku::MakeTourokuData() {
    TourokuHeroData d;
    SaveData& save = SaveData::Instance();
    if (Hero::s_hero) {
        d.level = Hero::s_hero->status.level;
        for (std::size_t i = 0; i < d.statusList.size(); ++i)
            d.statusList[i] = Capped(Hero::s_hero->status.statusList[i]);
    } else {
        Log::Warn("MakeTourokuData: no hero; using the saved level");
        d.level = save.heroSaveData.saveLevel;
    }
    const HeroSaveData& hero = save.heroSaveData;
    d.bukiNumber = hero.buki_number;
    d.bouguNumber = hero.bougu_number;
    d.bukiPlusAmount = PlusAmountAt(save.bukiSaveDataList, hero.buki_number);
    d.bouguPlusAmount = PlusAmountAt(save.bouguSaveDataList, hero.bougu_number);
    for (std::size_t slot = 0; slot < d.akuseList.size(); ++slot) {
        int akuse = slot < hero.setAkuseNumberList.size() ? hero.setAkuseNumberList[slot] : -1;
        d.akuseList[slot] = akuse;
        d.akusePlusAmountList[slot] = akuse >= 0 ? PlusAmountAt(save.akuseSaveDataList, akuse) : 0;
    }
    d.girlNumber = hero.girlNumber;
    d.gold = Capped(save.moneyData.gold);
    d.heroName = save.playerSaveData.heroName;
    d.userId = save.playerSaveData.userId;
    return d;
}
