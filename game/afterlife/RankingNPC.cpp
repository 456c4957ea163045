/*
 * Routes the hero's touch to PanelHost, which opens the RankingPanel.
 */
#include "game/afterlife/RankingNPC.h"

#include "game/afterlife/RankingPanel.h"
#include "game/shell/PanelHost.h"

void RankingNPC::HitedHero() {
    PanelHost::Open<RankingPanel>();
}
