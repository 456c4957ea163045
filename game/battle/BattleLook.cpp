#include "game/battle/BattleLook.h"

#include <algorithm>
#include <array>

#include "engine/Engine.h"
#include "engine/TileLayer.h"
#include "game/field/CharaStatus.h"

namespace BattleLook {

namespace {
constexpr const char* kDefaultTheme = "dungeon1";
// The families of the enemy pictures, in their order, and the words of their tiers.
constexpr std::array<const char*, 12> kFamilies = {"史莱姆", "蝙蝠", "野兽", "幽灵",     "魔眼", "毒菇",
                                                   "怪鸟",   "大蛇", "魔像", "骷髅骑士", "巨蛛", "飞龙"};
constexpr std::array<const char*, 10> kTiers = {"",     "大",   "暗影", "冰霜", "烈焰",
                                                "剧毒", "暴怒", "远古", "深渊", "神话"};
// The family each boss picture is a crowned form of.
constexpr std::array<int, 10> kBossFamily = {11, 9, 3, 8, 7, 0, 4, 1, 2, 10};
constexpr std::array<const char*, 3> kBossForms = {"之王", "皇帝", "魔神"};
// The hero outlasting the enemy this many times over is an easy fight.
constexpr double kEasyMargin = 3.0;

// Seconds one side needs to bring `hp` down with hits of `base` every `interval` seconds.
double TimeToBeat(double hp, double base, double interval) {
    const double perHit = std::max(1.0, base * 1.1);  // hits land between base and 1.2 x base
    return std::max(hp, 1.0) / perHit * std::max(interval, 0.01);
}
}  // namespace

std::string ThemeOf(const std::string& tilesetPath) {
    const auto slash = tilesetPath.find_last_of('/');
    std::string theme = slash == std::string::npos ? tilesetPath : tilesetPath.substr(slash + 1);
    return theme.empty() ? kDefaultTheme : theme;
}

std::string SceneTheme() {
    for (TileLayer* layer : Engine::FindObjectsOfType<TileLayer>())
        for (const TileLayer::Tileset& ts : layer->Tilesets())
            if (!ts.image.path.empty()) return ThemeOf(ts.image.path);
    return kDefaultTheme;
}

std::string EnemyName(int n) {
    if (n < 0) n = 0;
    const auto family = static_cast<std::size_t>(n % 12);
    const auto tier = static_cast<std::size_t>(std::min(n / 12, static_cast<int>(kTiers.size()) - 1));
    return std::string(kTiers[tier]) + kFamilies[family];
}

std::string BossName(int n) {
    if (n < 0) n = 0;
    const auto family = static_cast<std::size_t>(kBossFamily[static_cast<std::size_t>(n % 10)]);
    const auto form = static_cast<std::size_t>(std::min(n / 10, static_cast<int>(kBossForms.size()) - 1));
    return std::string(kFamilies[family]) + kBossForms[form];
}

Threat Judge(const BattleStatus& battle, const CharaStatus& hero, const CharaStatus& enemy) {
    const double heroNeeds =
        TimeToBeat(static_cast<double>(enemy.statusList[0]), static_cast<double>(battle.heroAtk), hero.speed);
    const double enemyNeeds = TimeToBeat(static_cast<double>(hero.statusList[0]),
                                         static_cast<double>(battle.enemyAtk), enemy.speed);
    if (enemyNeeds <= heroNeeds) return Threat::Danger;
    if (enemyNeeds < heroNeeds * kEasyMargin) return Threat::Even;
    return Threat::Easy;
}

const char* ThreatLabel(Threat t) {
    switch (t) {
        case Threat::Danger:
            return "危险";
        case Threat::Even:
            return "强敌";
        case Threat::Easy:
            break;
    }
    return "可战胜";
}

Color ThreatColour(Threat t) {
    switch (t) {
        case Threat::Danger:
            return Color{255, 84, 84, 255};
        case Threat::Even:
            return Color{255, 190, 60, 255};
        case Threat::Easy:
            break;
    }
    return Color{130, 230, 120, 255};
}

}  // namespace BattleLook
