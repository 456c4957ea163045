/*
 * Gives asset-group makers empty bodies, so calls to them link but store nothing.
 */
#include "tools/assetgen/Groups.h"
namespace assetgen {
void MakeItems(AssetStore&, int) {}
void MakeItemExtras(AssetStore&) {}
void MakeFieldObjects(AssetStore&) {}
void MakeInterface(AssetStore&) {}
void MakeEffectPictures(AssetStore&) {}
void MakeSoundEffects(AssetStore&) {}
void MakeMusic(AssetStore&, int) {}
}
