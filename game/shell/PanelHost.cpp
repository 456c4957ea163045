/*
 * Keeps shared registries behind static methods: factories by name, the widgets they made, the
 * stack of shown panels and the named holds. Registration has to come before BuildAll, which turns
 * factories into parts that can be found. Open looks a part up and calls its Init, which leads
 * back into Push. Changes to the stack or the holds end in Refresh, which works out the canvas's
 * open flag anew from both.
 */
#include "game/shell/PanelHost.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/GameStatic.h"
#include "game/shell/PanelParent.h"

namespace {

struct Kind {
    std::string name;
    PanelHost::Factory make;
};
struct Made {
    std::string name;
    Ref<Widget> part;
};

GameStatic<std::vector<Kind>> s_kinds{"PanelHost::kinds"};
GameStatic<std::vector<Made>> s_made{"PanelHost::made"};
GameStatic<std::vector<Ref<PanelParent>>> s_stack{"PanelHost::stack"};
GameStatic<std::vector<std::string>> s_holds{"PanelHost::holds"};

// An entry also goes when only its parent was hidden, because the test is for activity in the
// whole hierarchy.
void Prune() {
    auto& stack = s_stack.get();
    stack.erase(std::remove_if(stack.begin(), stack.end(),
                               [](const Ref<PanelParent>& p) { return !p || !p->ActiveInHierarchy(); }),
                stack.end());
}

}  // namespace

void PanelHost::Register(std::string name, Factory make) {
    for (Kind& k : s_kinds.get()) {
        if (k.name == name) {
            k.make = std::move(make);
            return;
        }
    }
    s_kinds->push_back(Kind{std::move(name), std::move(make)});
}

void PanelHost::BuildAll(CommonCanvas& canvas) {
    // The loop runs over a copy, so a factory that registers another kind cannot invalidate it; a
    // kind added that way is not built in this pass.
    for (const Kind& k : std::vector<Kind>(s_kinds.get())) {
        Widget* p = k.make ? k.make(canvas) : nullptr;
        if (!p) {
            Log::Warn("panel {}: its factory made nothing", k.name);
            continue;
        }
        s_made->push_back(Made{k.name, p});
    }
}

Widget& PanelHost::PanelRoot(CommonCanvas& canvas) {
    return canvas;
}

// The earliest part made under a name wins, so ForgetCanvas has to run before a rebuild for the
// new parts to be found.
Widget* PanelHost::FindPart(std::string_view name) {
    for (const Made& m : s_made.get())
        if (m.name == name) return m.part.Get();
    return nullptr;
}

PanelParent* PanelHost::Find(std::string_view name) {
    // The cast gives nullptr for a part that is not a panel, so Open refuses it just like an
    // unknown name.
    return dynamic_cast<PanelParent*>(FindPart(name));
}

bool PanelHost::Open(std::string_view name) {
    PanelParent* p = Find(name);
    if (!p) {
        Log::Warn("panel {} is not part of this run", name);
        return false;
    }
    p->Init();
    return true;
}

void PanelHost::Push(PanelParent& panel) {
    auto& stack = s_stack.get();
    // PanelParent pushes from both Init and OnEnable, so an earlier entry is taken out first: A,
    // B, C with A pushed again becomes B, C, A.
    stack.erase(std::remove_if(stack.begin(), stack.end(),
                               [&panel](const Ref<PanelParent>& p) { return !p || p.Get() == &panel; }),
                stack.end());
    stack.push_back(&panel);
    Refresh();
}

void PanelHost::Remove(PanelParent& panel) {
    auto& stack = s_stack.get();
    stack.erase(std::remove_if(stack.begin(), stack.end(),
                               [&panel](const Ref<PanelParent>& p) { return !p || p.Get() == &panel; }),
                stack.end());
    Refresh();
}

PanelParent* PanelHost::Top() {
    Prune();
    return s_stack->empty() ? nullptr : s_stack->back().Get();
}

bool PanelHost::IsOnStack(const PanelParent& panel) {
    for (const Ref<PanelParent>& p : s_stack.get())
        if (p.Get() == &panel) return true;
    return false;
}

bool PanelHost::CloseTop() {
    PanelParent* top = Top();
    if (!top) return false;
    top->Back();
    return true;
}

void PanelHost::Hold(std::string_view holder) {
    // Holds are a set and not a count: two calls with one name are undone by a single Release.
    if (!Holds(holder)) s_holds->emplace_back(holder);
    Refresh();
}

void PanelHost::Release(std::string_view holder) {
    auto& holds = s_holds.get();
    holds.erase(std::remove(holds.begin(), holds.end(), holder), holds.end());
    Refresh();
}

bool PanelHost::Holds(std::string_view holder) {
    const auto& holds = s_holds.get();
    return std::find(holds.begin(), holds.end(), holder) != holds.end();
}

bool PanelHost::AnyOpen() {
    Prune();
    return !s_stack->empty() || !s_holds->empty();
}

std::vector<std::string> PanelHost::StackNames() {
    Prune();
    std::vector<std::string> names;
    for (const Ref<PanelParent>& p : s_stack.get()) names.push_back(p->Name());
    return names;
}

void PanelHost::ForgetCanvas(const CommonCanvas& canvas) {
    (void)canvas;
    s_made->clear();
    s_stack->clear();
    // The holds outlive the canvas, so the flag stays set while a holder has not released.
    Refresh();
}

void PanelHost::Refresh() {
    CommonCanvas::isSomeThingPanelOpen = AnyOpen();
}
