#pragma once

#include "game/shell/EnemyMaster.h"

// One boss, addressed by the boss number that a boss on the map carries.
class BossMaster : public EnemyMaster {
public:
    // Per-level stat factors in stat order.
    float Hp = 0.0f;
    float Atk = 0.0f;
    float Def = 0.0f;
    float Spd = 0.0f;
    float Dex = 0.0f;
    float Mgp = 0.0f;
    float Luk = 0.0f;
    int PlusCount = 0;  // days added to the life's endCount when beaten

    void VisitFields(MasterFieldVisitor& v) override {
        EnemyMaster::VisitFields(v);
        v.Float("Hp", Hp);
        v.Float("Atk", Atk);
        v.Float("Def", Def);
        v.Float("Spd", Spd);
        v.Float("Dex", Dex);
        v.Float("Mgp", Mgp);
        v.Float("Luk", Luk);
        v.Int("PlusCount", PlusCount);
    }
};
