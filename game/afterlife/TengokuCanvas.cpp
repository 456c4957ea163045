#include "game/afterlife/TengokuCanvas.h"

int TengokuCanvas::isGotDataBoolInt = 0;
std::optional<std::vector<TourokuHeroData>> TengokuCanvas::dList;
bool TengokuCanvas::isNewLecord = false;

void TengokuCanvas::ResetStatics() {
    isGotDataBoolInt = 0;
    dList.reset();
    isNewLecord = false;
}
