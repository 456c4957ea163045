#pragma once

#include <string>

#include "engine/Widget.h"

// The base of every full panel over the field: a widget spanning the canvas that takes
// every touch (the field behind it does not get them) and starts hidden.
class PanelParent : public Widget {
public:
    explicit PanelParent(std::string name);

    // Plays effect 0, shows the panel and sets CommonCanvas::isSomeThingPanelOpen.
    virtual void Init();
    // Plays effect 1 and hides the panel. It does not give the field back: a panel whose
    // closing does clears isSomeThingPanelOpen in its own SelfClose.
    virtual void SelfClose();

    // Panels are closed by Esc in turn, the last shown first. A panel that must be left
    // through its own controls (the results of a life) says no, and Esc then does nothing.
    virtual bool ClosesOnBack() const { return true; }
    bool IsOpen() const { return ActiveSelf(); }
};
