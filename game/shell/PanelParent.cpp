#include "game/shell/PanelParent.h"

#include "game/shell/PanelHost.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

PanelParent::PanelParent(std::string name)
    : PanelParent(std::move(name), {0, 0, kCanvasWidth, kCanvasHeight}) {}

PanelParent::PanelParent(std::string name, Rect r) : Widget(std::move(name), r) {
    raycastTarget = true;
    // A panel over the whole canvas dims what is behind it (the field, the HUD) unless it
    // sets a look of its own.
    if (r.x == 0 && r.y == 0 && r.w == kCanvasWidth && r.h == kCanvasHeight) ShellStyle::ModalDim(*this);
    SetActive(false);
}

void PanelParent::Init() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(0);
    SetActive(true);
    if (ActiveInHierarchy()) PanelHost::Push(*this);
}

void PanelParent::SelfClose() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(1);
    SetActive(false);
    PanelHost::Closed(*this);
}

void PanelParent::OnEnable() {
    PanelHost::Push(*this);
}

void PanelParent::OnDisable() {
    FinishPending();
    PanelHost::Remove(*this);
}
