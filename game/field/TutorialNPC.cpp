/*
 * Reads a character's tutorial texts from its map object and passes ja_text to the shared text
 * panel when HitedHero runs.
 */
#include "game/field/TutorialNPC.h"

#include "engine/MapTypeRegistry.h"
#include "game/field/TutorialNPCPanel.h"

TutorialNPC::TutorialNPC(const MapObjectData& data)
    : NPC(data),
      ja_text(data.GetString("ja_text")),
      en_text(data.GetStringOr("en_text", "")),
      zh_text(data.GetStringOr("zh_text", "")),
      ko_text(data.GetStringOr("ko_text", "")) {}

void TutorialNPC::HitedHero() {
    TutorialNPCPanel::Open(ja_text);
}
