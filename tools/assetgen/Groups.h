// The makers of each group of pictures and sounds. Each is a pure function of the
// committed sources (this folder's code and the tables in assets/art, passed as
// `art`): it may run on any thread, in any order.
#pragma once

#include <filesystem>

#include "tools/assetgen/AssetStore.h"

namespace assetgen {

constexpr int kEnemyCount = 120;
constexpr int kBossCount = 30;
constexpr int kItemRows = 100;
constexpr int kMusicCount = 12;
constexpr int kEffectCount = 19;

void MakeHeroines(AssetStore& store, const std::filesystem::path& art);
void MakeCharacters(AssetStore& store, const std::filesystem::path& art);
void MakeEnemies(AssetStore& store, int first, int end);
void MakeBosses(AssetStore& store, int first, int end);
void MakeItems(AssetStore& store, const std::filesystem::path& art, int kind);  // 0 Buki, 1 Bougu, 2 Akuse
void MakeItemExtras(AssetStore& store);                                         // hatena, rarity frames
void MakeTiles(AssetStore& store, const std::filesystem::path& art);
void MakeFieldObjects(AssetStore& store);
void MakeInterface(AssetStore& store);
void MakeEffectPictures(AssetStore& store);
void MakeSoundEffects(AssetStore& store);
void MakeBackdrops(AssetStore& store, const std::filesystem::path& art);  // battle backdrops, title picture
void MakeMusic(AssetStore& store, const std::filesystem::path& art, int track);

// Shared by the makers: the front standing pose (32 x 32) of row n of a look table
// (assets/art/heroines.txt or townsfolk.txt).
Canvas StandingFigure(const std::filesystem::path& table, int n);

}  // namespace assetgen
