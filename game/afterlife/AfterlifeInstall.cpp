#include "game/afterlife/AfterlifeInstall.h"

#include <memory>

#include "engine/Log.h"
#include "engine/MapTypeRegistry.h"
#include "game/afterlife/GameEndPanel.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/building/NewLife.h"
#include "game/field/FieldHandover.h"
#include "game/shell/CommonCanvas.h"

namespace {

// Forwards the field's calls to the heaven controller of the current scene.
class TengokuGate : public HeavenGate {
public:
    void OpenReStartPanel() override {
        if (TengokuCanvas* t = Live("the new-life prompt")) t->OpenReStartPanel();
    }
    bool DougaKakunin() override {
        TengokuCanvas* t = Live("the video offer");
        return t && t->DougaKakunin();
    }
    void OpenDougaPanel() override {
        if (TengokuCanvas* t = Live("the video offer")) t->OpenDougaPanel();
    }

private:
    static TengokuCanvas* Live(const char* what) {
        TengokuCanvas* t = TengokuCanvas::Current();
        if (!t) Log::Info("{}: no heaven controller in this scene", what);
        return t;
    }
};

}  // namespace

void RegisterAfterlifeTypes() {
    MapTypeRegistry::Register("TengokuCanvas", [](const MapObjectData& d) -> std::unique_ptr<GameObject> {
        return std::make_unique<TengokuCanvas>(d);
    });
}

void InstallAfterlife() {
    static TengokuGate gate;
    HeavenGate::s_gate = &gate;
    NewLife::s_start = [] { TengokuCanvas::DeleteSaveData(); };
}

void AddAfterlifePanels(CommonCanvas& canvas) {
    canvas.gameEndPanel = canvas.AddChild<GameEndPanel>();
}
