/*
 * Keeps the registered panel factories, the parts they made, the stack of shown panels, the named
 * holds and the pairs of covering and covered panels in lists that live for the run. Kinds are
 * registered first, BuildAll then makes them under the canvas, and Find and Open look only among
 * what was made. PanelParent drives the rest: showing a panel pushes it, hiding removes it, and
 * its SelfClose hides it before calling Closed, which uncovers the panel below and settles the
 * header. A plain hide leaves the cover pair in place, which is what lets a chain of panels unwind
 * one by one.
 */
#include "game/shell/PanelHost.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/GameStatic.h"
#include "game/shell/Header.h"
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
// A panel shown over another: `below` is hidden until `over` closes.
struct Cover {
    Ref<PanelParent> over;
    Ref<PanelParent> below;
};

GameStatic<std::vector<Kind>> s_kinds{"PanelHost::kinds"};
GameStatic<std::vector<Made>> s_made{"PanelHost::made"};
GameStatic<std::vector<Ref<PanelParent>>> s_stack{"PanelHost::stack"};
GameStatic<std::vector<std::string>> s_holds{"PanelHost::holds"};
GameStatic<std::vector<Cover>> s_covers{"PanelHost::covers"};

// Drops entries whose object is gone or that are no longer active, for example because a parent
// was hidden. Callers that run it first may dereference the remaining entries without a null
// check, as StackNames does.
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
            // Replaced in place, so the kind keeps its position and with it its drawing order.
            k.make = std::move(make);
            return;
        }
    }
    s_kinds->push_back(Kind{std::move(name), std::move(make)});
}

std::vector<std::string> PanelHost::RegisteredNames() {
    std::vector<std::string> names;
    for (const Kind& k : s_kinds.get()) names.push_back(k.name);
    return names;
}

void PanelHost::BuildAll(CommonCanvas& canvas) {
    // Walks a copy, since a factory that registers another kind would change the list under the
    // loop. A kind added that way is not made in this pass.
    for (const Kind& k : std::vector<Kind>(s_kinds.get())) {
        Widget* p = k.make ? k.make(canvas) : nullptr;
        if (!p) {
            Log::Warn("panel {}: its factory made nothing", k.name);
            continue;
        }
        // Entries are appended and FindPart returns the first match, so the parts of an old canvas
        // must be forgotten before a new one is built.
        s_made->push_back(Made{k.name, p});
    }
}

Widget& PanelHost::PanelRoot(CommonCanvas& canvas) {
    return canvas;
}

Widget* PanelHost::FindPart(std::string_view name) {
    for (const Made& m : s_made.get())
        if (m.name == name) return m.part.Get();
    return nullptr;
}

PanelParent* PanelHost::Find(std::string_view name) {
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
    // One showing can push twice, from OnEnable and again from Init. Taking the old entry out
    // first keeps a panel on the stack once and moves it to the top.
    stack.erase(std::remove_if(stack.begin(), stack.end(),
                               [&panel](const Ref<PanelParent>& p) { return !p || p.Get() == &panel; }),
                stack.end());
    stack.push_back(&panel);
    // Opened from another panel: that one is covered until this one closes (it goes back to
    // it even when it was opened some other way, as the stat points after a battle do).
    if (PanelParent* below = panel.OpensOver(); below && below != &panel) {
        auto& covers = s_covers.get();
        covers.erase(std::remove_if(covers.begin(), covers.end(),
                                    [&panel](const Cover& c) { return !c.over || c.over.Get() == &panel; }),
                     covers.end());
        covers.push_back(Cover{&panel, below});
        // This hides the lower panel without closing it, so the pair it made itself survives. With
        // B over A and C over B, closing C brings back B, and closing B then brings back A.
        if (below->ActiveSelf()) below->SetActive(false);
    }
    if (panel.HidesHeader()) ShowHeader(false);
}

void PanelHost::Closed(PanelParent& panel) {
    auto& covers = s_covers.get();
    Ref<PanelParent> below;
    for (auto it = covers.begin(); it != covers.end(); ++it) {
        if (it->over.Get() != &panel) continue;
        below = it->below;
        // The pair is copied and erased before Uncover runs, because showing the lower panel
        // pushes it and that may change the list of covers.
        covers.erase(it);
        break;
    }
    if (below) below->Uncover();
    if (!panel.HidesHeader()) return;
    // The lower panel is already back on the stack here, so its own wish to hide the header
    // counts. The closed panel must be hidden by now, or it would find itself and keep the header
    // away.
    Prune();
    for (const Ref<PanelParent>& p : s_stack.get())
        if (p->HidesHeader()) return;
    ShowHeader(true);
}

void PanelHost::HidePanel(PanelParent& panel) {
    panel.SetActive(false);
}

PanelParent* PanelHost::CoveredBy(const PanelParent& panel) {
    for (const Cover& c : s_covers.get())
        if (c.over.Get() == &panel) return c.below.Get();
    return nullptr;
}

void PanelHost::Remove(PanelParent& panel) {
    auto& stack = s_stack.get();
    stack.erase(std::remove_if(stack.begin(), stack.end(),
                               [&panel](const Ref<PanelParent>& p) { return !p || p.Get() == &panel; }),
                stack.end());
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

// Holds are a set and not a count: a second hold under the same name adds nothing, and one Release
// ends it.
void PanelHost::Hold(std::string_view holder) {
    if (!Holds(holder)) s_holds->emplace_back(holder);
}

void PanelHost::Release(std::string_view holder) {
    auto& holds = s_holds.get();
    holds.erase(std::remove(holds.begin(), holds.end(), holder), holds.end());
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
    // The registered kinds stay, so the next canvas can be built from them; holds stay too, until
    // their holders release them.
    s_made->clear();
    s_stack->clear();
    s_covers->clear();
}

void PanelHost::ShowHeader(bool shown) {
    Header* header = Header::s_header;
    if (header && !header->IsDestroyed() && header->ActiveSelf() != shown) header->SetActive(shown);
}
