/*
 * Resets the layer's shared state and unhooks the heaven gate, so InstallAfterlife must run again
 * before the field uses it.
 */
#include "game/afterlife/AfterlifeStatics.h"

#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/field/FieldHandover.h"

void ResetAfterlifeStatics() {
    TengokuCanvas::ResetStatics();
    MbaasManager::ResetStatics();
    HeavenGate::s_gate = nullptr;  // installed again by InstallAfterlife
}
