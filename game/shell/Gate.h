#pragma once

#include <string_view>

#include "engine/Log.h"
#include "game/shell/GameStatic.h"

// A call from a lower layer to a higher one. The lower layer declares the gate (a small
// interface of the calls it makes); the higher layer implements it and installs itself
// when the game is composed. Until one is installed a call logs what could not happen and
// does nothing.
//
//     class HeavenGate : public Gate<HeavenGate> {
//     public:
//         static constexpr const char* kGateName = "HeavenGate";
//         virtual void OpenReStartPanel() = 0;
//     };
//     if (HeavenGate* g = HeavenGate::Get("the new-life prompt")) g->OpenReStartPanel();
template <typename G>
class Gate {
public:
    virtual ~Gate() = default;

    static void Install(G* gate) { s_gate = gate; }
    // Uninstalls `gate` if it is the installed one (a gate that dies before the run ends).
    static void Uninstall(const G* gate) {
        if (s_gate.get() == gate) s_gate = nullptr;
    }
    static G* Installed() { return s_gate; }
    // The installed gate, or nullptr after a log line naming `what` could not happen.
    static G* Get(std::string_view what) {
        G* g = s_gate;
        if (!g) Log::Info("{}: no {} installed", what, G::kGateName);
        return g;
    }

private:
    static inline GameStatic<G*> s_gate{G::kGateName};
};
