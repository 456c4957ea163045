#pragma once

#include <string>

#include "game/shell/MasterBase.h"

// Soubi: equipment.
// One weapon (weapon table) or one armour (armour table).
class SoubiMaster : public MasterBase {
public:
    int StarRate = 0;     // rarity 1..5
    int SortIndex = 0;    // the row's position; its picture in the Buki / Bougu sprite list
    int ImageNumber = 0;  // picture on the battle win and loss screens
    std::string Name_ja;  // the shown name
    std::string Name_en;
    std::string Name_chu;
    std::string Name_ind;
    std::string Name_kan;
    int Status = 0;          // flat bonus: ATK for a weapon, DEF for armour
    int StatusRate = 0;      // percentage bonus to the same stat
    int StanStatus = 0;      // flat bonus: MGP for a weapon, DEX for armour
    int StanStatusRate = 0;  // percentage bonus to that second stat
    int Value = 0;           // price in gold

    void VisitFields(MasterFieldVisitor& v) override {
        v.Int("StarRate", StarRate);
        v.Int("SortIndex", SortIndex);
        v.Int("ImageNumber", ImageNumber);
        v.String("Name_ja", Name_ja);
        v.String("Name_en", Name_en);
        v.String("Name_chu", Name_chu);
        v.String("Name_ind", Name_ind);
        v.String("Name_kan", Name_kan);
        v.Int("Status", Status);
        v.Int("StatusRate", StatusRate);
        v.Int("StanStatus", StanStatus);
        v.Int("StanStatusRate", StanStatusRate);
        v.Int("Value", Value);
    }
};
