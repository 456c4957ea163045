#pragma once

#include <string>

#include "engine/Widget.h"

// The base of every full panel over the field: a widget (the whole canvas unless given a
// rect) that takes every touch (the field behind it does not get them) and starts hidden.
//
// While shown, a panel is on the panel host's stack (game/shell/PanelHost.h), from which
// CommonCanvas::isSomeThingPanelOpen is read: the field stands still until the last panel
// goes. The host also covers the panel a panel is opened over, and uncovers it on close.
class PanelParent : public Widget {
public:
    explicit PanelParent(std::string name);
    PanelParent(std::string name, Rect rect);

    // Plays effect 0, shows the panel and puts it on top of the stack.
    virtual void Init();
    // Plays effect 1 and hides the panel (it leaves the stack); the panel it covered is
    // uncovered.
    virtual void SelfClose();

    // The panel this one is opened from: hidden while this one is shown, uncovered when
    // this one closes (the host does both). nullptr: this one opens over what is there.
    virtual PanelParent* OpensOver() const { return nullptr; }
    // Shown again when the panel over it closes; by default as it was left.
    virtual void Uncover() { SetActive(true); }
    // The HUD is hidden while this panel is shown (lists that need the whole screen).
    virtual bool HidesHeader() const { return false; }

    // Panels are closed by Esc in turn, the last shown first. A panel that must be left
    // through its own controls (the results of a life) says no, and Esc then does nothing.
    virtual bool ClosesOnBack() const { return true; }
    // What Esc does when this panel is on top: closes it, unless it says no.
    virtual void Back() {
        if (ClosesOnBack()) SelfClose();
    }
    bool IsOpen() const { return ActiveSelf(); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The panel is being hidden (by its close, Esc, its parent closing): hiding drops its
    // timed tasks, so work it had scheduled is finished or undone here, at once.
    virtual void FinishPending() {}
};
