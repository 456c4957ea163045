// The makers of each group of pictures and sounds. Each is a pure function of the
// committed sources in this folder: it may run on any thread, in any order.
#pragma once

#include "tools/assetgen/AssetStore.h"

namespace assetgen {

constexpr int kHeroineCount = 20;
constexpr int kCharacterCount = 12;
constexpr int kEnemyCount = 120;
constexpr int kBossCount = 30;
constexpr int kItemRows = 100;
constexpr int kMusicCount = 11;
constexpr int kEffectCount = 19;

void MakeHeroines(AssetStore& store);
void MakeCharacters(AssetStore& store);
void MakeEnemies(AssetStore& store, int first, int end);
void MakeBosses(AssetStore& store, int first, int end);
void MakeItems(AssetStore& store, int kind);  // 0 Buki, 1 Bougu, 2 Akuse
void MakeItemExtras(AssetStore& store);       // hatena, rarity frames
void MakeTiles(AssetStore& store);
void MakeFieldObjects(AssetStore& store);
void MakeInterface(AssetStore& store);
void MakeEffectPictures(AssetStore& store);
void MakeSoundEffects(AssetStore& store);
void MakeMusic(AssetStore& store, int track);

}  // namespace assetgen
