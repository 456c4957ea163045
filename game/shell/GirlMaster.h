#pragma once

#include <string>

#include "game/shell/MasterBase.h"

// One heroine.
class GirlMaster : public MasterBase {
public:
    int SortIndex = 0;
    std::string ImageString;  // list picture is "Hero/" + ImageString
    int SelectStatus = 0;     // 0..6 a stat, 7 experience, 8 gold, 9 drop chance
    int SelectAdd = 0;        // 0 = flat bonus, other = percentage bonus
    int Amount = 0;           // size of the bonus
    std::string Name_ja;      // the shown name
    std::string Name_en;
    std::string Name_chu;
    std::string Name_ind;
    std::string Name_kan;

    void VisitFields(MasterFieldVisitor& v) override {
        v.Int("SortIndex", SortIndex);
        v.String("ImageString", ImageString);
        v.Int("SelectStatus", SelectStatus);
        v.Int("SelectAdd", SelectAdd);
        v.Int("Amount", Amount);
        v.String("Name_ja", Name_ja);
        v.String("Name_en", Name_en);
        v.String("Name_chu", Name_chu);
        v.String("Name_ind", Name_ind);
        v.String("Name_kan", Name_kan);
    }
};
