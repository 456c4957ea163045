#pragma once

#include <string>

#include "game/field/NPC.h"

// A character who opens a tutorial text panel.
class TutorialNPC : public NPC {
public:
    explicit TutorialNPC(const MapObjectData& data);
    void HitedHero() override;

    std::string ja_text, en_text, zh_text, ko_text;
};
