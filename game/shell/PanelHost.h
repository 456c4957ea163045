#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Widget.h"

class CommonCanvas;
class PanelParent;

// Where every panel of the game is made, found, opened and closed.
//
// A layer registers each of its panels under its class name when it installs itself
// (a class with two instances registers each under its widget name); when the run's
// CommonCanvas is made, the panels are added under it in registration order, so a
// later one draws over an earlier one. A panel is then opened by its name or through
// Get<T>() (T::kPanelName), and closes through its own SelfClose.
//
// The host keeps one stack of the panels that are shown, the last shown on top: a panel
// joins it when it shows and leaves it when it is hidden by any path (its close, its
// parent closing, a scene change). Esc closes the top one. The "some panel is open" flag
// (CommonCanvas::isSomeThingPanelOpen) is read from the stack and the holds: the field
// stands still while a panel is shown or something else holds it (the map view, a
// battle's transition).
//
// It is also the navigation between panels: a panel that is opened from another
// (PanelParent::OpensOver) covers it, hidden, while it is shown, and its close uncovers
// it (PanelParent::Uncover); a panel that hides the HUD (PanelParent::HidesHeader) hides
// it when it shows, and its close shows it again once no such panel is left. No panel
// hides or shows another by hand.
class PanelHost {
public:
    // Adds the panel (or another part of the canvas, such as the field's stick) under the
    // canvas and returns it.
    using Factory = std::function<Widget*(CommonCanvas&)>;

    // Adds a kind of panel; registering a name again replaces its factory.
    static void Register(std::string name, Factory make);
    // The registered names, in registration order (the panel tests walk them).
    static std::vector<std::string> RegisteredNames();
    template <typename T, typename... Args>
    static void Register(Args... args);
    // Makes every registered panel under `canvas` (once per canvas).
    static void BuildAll(CommonCanvas& canvas);

    // The panel made under that name for the run's canvas, or nullptr.
    static PanelParent* Find(std::string_view name);
    // Any part made under that name (a panel or not), or nullptr.
    static Widget* FindPart(std::string_view name);
    template <typename T>
    static T* Get() {
        return dynamic_cast<T*>(Find(T::kPanelName));
    }
    // Init() of the panel of that name; false (and a warning) when the run has none.
    static bool Open(std::string_view name);
    template <typename T>
    static bool Open() {
        return Open(T::kPanelName);
    }
    // Hides the panel of that type without its closing effect and without uncovering what it
    // covered: it is left behind (the results once heaven is reached, the versus list once
    // its fight starts).
    template <typename T>
    static void Hide() {
        if (PanelParent* p = Get<T>()) HidePanel(*p);
    }

    // The stack; PanelParent keeps it (shown: pushed to the top, hidden: removed). A panel
    // pushed covers the panel it opens over.
    static void Push(PanelParent& panel);
    static void Remove(PanelParent& panel);
    // The panel was closed (its SelfClose): the panel it covered is uncovered.
    static void Closed(PanelParent& panel);
    // The panel that `panel` covers while it is shown, or nullptr.
    static PanelParent* CoveredBy(const PanelParent& panel);
    static PanelParent* Top();
    static bool IsOnStack(const PanelParent& panel);
    // Esc: the top panel's Back() (it closes, unless it must be left through its own
    // controls: a battle in progress, the results of a life). True when a panel was on top.
    static bool CloseTop();

    // Covers the field without a panel; each holder releases its own hold.
    static void Hold(std::string_view holder);
    static void Release(std::string_view holder);
    static bool Holds(std::string_view holder);

    // Whether any panel is shown or any hold is taken (what the flag reads).
    static bool AnyOpen();
    // The names of the shown panels, bottom first (the driver's "panels" step, tests).
    static std::vector<std::string> StackNames();
    // Drops the panels of a canvas that goes away (their objects die with it).
    static void ForgetCanvas(const CommonCanvas& canvas);

    // The widget that panels are made under (the canvas itself).
    static Widget& PanelRoot(CommonCanvas& canvas);

private:
    static void HidePanel(PanelParent& panel);
    static void ShowHeader(bool shown);
};

template <typename T, typename... Args>
void PanelHost::Register(Args... args) {
    Register(T::kPanelName,
             [args...](CommonCanvas& canvas) -> Widget* { return PanelRoot(canvas).AddChild<T>(args...); });
}
