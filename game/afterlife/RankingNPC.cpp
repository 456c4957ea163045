/*
 * Opens the ranking through heaven's canvas when there is one, otherwise directly through the
 * panel host.
 */
#include "game/afterlife/RankingNPC.h"

#include "game/afterlife/RankingPanel.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/shell/PanelHost.h"

void RankingNPC::HitedHero() {
    if (TengokuCanvas* heaven = TengokuCanvas::Current()) {
        heaven->OpenRankingPanel();
        return;
    }
    PanelHost::Open<RankingPanel>();
}
