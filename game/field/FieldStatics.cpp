/*
 * Puts the field's shared statics back by plain assignment, and the encounter and touch layer
 * through their own resets. Clearing the hero and canvas pointers destroys neither object.
 */
#include "game/field/FieldStatics.h"

#include "game/field/ChangeLine.h"
#include "game/field/FieldEncounter.h"
#include "game/field/GameMaster.h"
#include "game/field/Hero.h"
#include "game/field/LineCanvas.h"
#include "game/field/TouchEventHandler.h"

void ResetFieldStatics() {
    Hero::s_hero = nullptr;
    GameMaster::s_StartPointNumber = 0;
    ChangeLine::BeforeLevel = 0;
    LineCanvas::s_mapRareNunber = 0;
    LineCanvas::s_mapRareRate = 0.0f;
    LineCanvas::s_current = nullptr;
    FieldEncounter::Reset();
    TouchEventHandler::ResetInstance();
}
