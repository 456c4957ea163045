/*
 * Resets in two steps, the ad layer's statics before HostBridge's.
 */
#include "game/publisher/PublisherStatics.h"

#include "game/publisher/BrelmoADS.h"
#include "game/publisher/HostBridge.h"

void ResetPublisherStatics() {
    BrelmoADS::ResetStatics();
    HostBridge::ResetStatics();
}
