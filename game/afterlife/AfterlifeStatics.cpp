#include "game/afterlife/AfterlifeStatics.h"

#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/TengokuCanvas.h"

void ResetAfterlifeStatics() {
    TengokuCanvas::ResetStatics();
    MbaasManager::ResetStatics();
}
