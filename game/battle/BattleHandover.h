#pragma once

// Hand-overs from the battle to screens of higher layers (the results of a life, the
// stat-point panel, the shop). The battle cannot name those classes, so it calls them
// through these small interfaces, which the higher layers install at boot. Until one is
// installed, a call logs and does nothing.
class BattleHandover {
public:
    virtual ~BattleHandover() = default;

    // GameEndPanel.Init(): the results of a life that has no day left.
    virtual void OpenGameEndPanel() = 0;
    // StatusPanel.Init(): the stat-point panel, after a won battle when the option is on.
    virtual void OpenStatusPanel() = 0;
    // The shop panel, over the defeat view.
    virtual void OpenShopPanel() = 0;

    static BattleHandover* s_handover;

    // The calls the battle makes: forward to the installed hand-over, or log.
    static void GameEnd();
    static void StatusPanel();
    static void Shop();
};
