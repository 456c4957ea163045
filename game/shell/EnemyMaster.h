#pragma once

#include <string>

#include "game/shell/MasterBase.h"

// One enemy kind.
class EnemyMaster : public MasterBase {
public:
    std::string ImageString;  // picture name under "Enemy/" ("Boss/" for a boss row)
    int Type = 0;             // status type that picks the stat factors
    float HoseiGold = 0.0f;   // factor on the gold given
    float HoseiExp = 0.0f;    // factor on the experience given
    int DropSyurui = 0;       // dropped item kind: 0 weapon, 1 armour, 2 accessory
    int DropNumber = 0;       // row of the dropped item in that kind's table
    float DropRate = 0.0f;    // drop chance in percent; 0 never drops

    void VisitFields(MasterFieldVisitor& v) override {
        v.String("ImageString", ImageString);
        v.Int("Type", Type);
        v.Float("HoseiGold", HoseiGold);
        v.Float("HoseiExp", HoseiExp);
        v.Int("DropSyurui", DropSyurui);
        v.Int("DropNumber", DropNumber);
        v.Float("DropRate", DropRate);
    }
};
