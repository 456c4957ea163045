#pragma once

#include <string>
#include <vector>

#include "game/field/NPC.h"

// Taisen: versus fight.
// Heaven's versus character: a player whose best level reached TAISEN_LEVEL may fight one
// hero that another player registered, once per life. Too weak: it says what is needed;
// already fought in this life: its normal talk; opponents received: the versus list;
// otherwise: the other world cannot be reached.
class TaisenNPC : public NPC {
public:
    static constexpr int TAISEN_LEVEL = 1000;

    explicit TaisenNPC(const MapObjectData& data);

    std::vector<std::string> notGetDataTextList{
        "唔……无法对战。\n好像与冥界的通信不太顺利。\n过一会儿再来吧。"};
    std::vector<std::string> notLevelTextList;

    void HitedHero() override;

    // The words for a player who has not reached TAISEN_LEVEL yet.
    static std::string NotLevelText();
};
