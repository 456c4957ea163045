#include "game/shell/PanelParent.h"

#include "game/shell/CommonCanvas.h"
#include "game/shell/SoundManager.h"

PanelParent::PanelParent(std::string name) : Widget(std::move(name), {0, 0, kCanvasWidth, kCanvasHeight}) {
    raycastTarget = true;
    SetActive(false);
}

void PanelParent::Init() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(0);
    SetActive(true);
    CommonCanvas::isSomeThingPanelOpen = true;
}

void PanelParent::SelfClose() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(1);
    SetActive(false);
}
