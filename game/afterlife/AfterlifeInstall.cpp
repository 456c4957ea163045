/*
 * Connects heaven to the layers that know it only through interfaces. The field, building and
 * shell layers receive pointers to three static objects, the map registry receives factories by
 * type name, and the panel host receives the panels. The objects hold no state: TengokuGate looks
 * up the current TengokuCanvas on each call, so it stays valid across scene changes.
 */
#include "game/afterlife/AfterlifeInstall.h"

#include <memory>

#include "engine/Log.h"
#include "engine/MapTypeRegistry.h"
#include "game/afterlife/EnemyHeroPanel.h"
#include "game/afterlife/GameEndPanel.h"
#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/PasswordGenerator.h"
#include "game/afterlife/RankingNPC.h"
#include "game/afterlife/RankingPanel.h"
#include "game/afterlife/TaisenNPC.h"
#include "game/afterlife/TekiTouroku.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/building/NewLife.h"
#include "game/field/FieldHandover.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellGates.h"

namespace {

// Forwards the field's calls to the heaven controller of the current scene.
class TengokuGate : public HeavenGate {
public:
    void OpenReStartPanel() override {
        if (TengokuCanvas* t = Live("the new-life prompt")) t->OpenReStartPanel();
    }
    // Without a heaven controller the answer is false, so no video is offered.
    bool DougaKakunin() override {
        TengokuCanvas* t = Live("the video offer");
        return t && t->DougaKakunin();
    }
    void OpenDougaPanel() override {
        if (TengokuCanvas* t = Live("the video offer")) t->OpenDougaPanel();
    }

private:
    // Null when the scene has no controller. That is logged as information, with `what` naming the
    // request, and the callers then do nothing.
    static TengokuCanvas* Live(const char* what) {
        TengokuCanvas* t = TengokuCanvas::Current();
        if (!t) Log::Info("{}: no heaven controller in this scene", what);
        return t;
    }
};

class HeavenNewLife : public NewLife {
public:
    void StartNewLife() override { TengokuCanvas::DeleteSaveData(); }
};

// The debug build's buttons that send this player's records to the online service.
class OnlineTests : public OnlineGate {
public:
    void TestRanking() override {
        // A save without a user id has nothing to file the ranking under, so nothing is sent.
        if (SaveData::Instance().playerSaveData.userId.empty()) return;
        MbaasManager::SendRankingData(TekiTouroku::MakeTourokuData());
    }
    void TestTekiTouroku() override {
        // The new id goes with the record only; the save keeps its own.
        TourokuHeroData d = TekiTouroku::MakeTourokuData();
        d.userId = PasswordGenerator::GeneratePassword(12);
        d.serihu.emplace(1, ' ');
        MbaasManager::SendHeroData(std::move(d));
    }
};

TengokuGate s_heavenGate;   // stateless
HeavenNewLife s_newLife;    // stateless
OnlineTests s_onlineTests;  // stateless

}  // namespace

// The names are the keys by which map data asks for these types, so they must match it exactly.
// Each factory builds a new object and hands over its ownership.
void RegisterAfterlifeTypes() {
    MapTypeRegistry::Register("TengokuCanvas", [](const MapObjectData& d) -> std::unique_ptr<GameObject> {
        return std::make_unique<TengokuCanvas>(d);
    });
    MapTypeRegistry::Register("TaisenNPC", [](const MapObjectData& d) -> std::unique_ptr<GameObject> {
        return std::make_unique<TaisenNPC>(d);
    });
    MapTypeRegistry::Register("RankingNPC", [](const MapObjectData& d) -> std::unique_ptr<GameObject> {
        return std::make_unique<RankingNPC>(d);
    });
}

void InstallAfterlife() {
    // The gates keep plain pointers, which is why the objects are statics of this file and not
    // locals.
    HeavenGate::Install(&s_heavenGate);
    NewLife::Install(&s_newLife);
    OnlineGate::Install(&s_onlineTests);
    // Registered before TekiTouroku, which has to lie on top of it; keep this order.
    PanelHost::Register<GameEndPanel>();
    // Over the results it belongs to.
    PanelHost::Register<TekiTouroku>();
    PanelHost::Register<EnemyHeroPanel>();
    PanelHost::Register<RankingPanel>();
}
