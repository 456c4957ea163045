#pragma once

#include <string>

#include "game/shell/MasterBase.h"

// Akuse: accessory.
// One accessory.
class AkuseMaster : public MasterBase {
public:
    int StarRate = 0;      // rarity 1..5
    int SortIndex = 0;     // the row's position; its picture and its owned-list record
    int ImageNumber = 0;   // picture on the battle win and loss screens
    int SelectAkuse = 0;   // effect kind
    int SelectAdd = 0;     // 0 = flat amount, other = percentage (or decrease, by kind)
    int SelectStatus = 0;  // stat index for the one-stat kind
    int Amount = 0;        // base strength of the effect
    int Value = 0;         // price in gold
    std::string Name_ja;   // the shown name
    std::string Name_en;
    std::string Name_chu;
    std::string Name_ind;
    std::string Name_kan;

    void VisitFields(MasterFieldVisitor& v) override {
        v.Int("StarRate", StarRate);
        v.Int("SortIndex", SortIndex);
        v.Int("ImageNumber", ImageNumber);
        v.Int("SelectAkuse", SelectAkuse);
        v.Int("SelectAdd", SelectAdd);
        v.Int("SelectStatus", SelectStatus);
        v.Int("Amount", Amount);
        v.Int("Value", Value);
        v.String("Name_ja", Name_ja);
        v.String("Name_en", Name_en);
        v.String("Name_chu", Name_chu);
        v.String("Name_ind", Name_ind);
        v.String("Name_kan", Name_kan);
    }
};
