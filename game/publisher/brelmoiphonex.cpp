/*
 * Gives CanvasFit a scale rule that fits tall windows by width alone.
 */
#include "game/publisher/brelmoiphonex.h"

#include "engine/CanvasFit.h"
#include "engine/Math.h"

float brelmoiphonex::CanvasScale(int w, int h) {
    // At width 1000 the rule applies from height 1800.
    if (w <= 0 || static_cast<float>(h) < kTallRatio * static_cast<float>(w)) return 0.0f;
    return static_cast<float>(w) / kCanvasWidth;
}

void brelmoiphonex::Install() {
    CanvasFit::SetScaleRule(&brelmoiphonex::CanvasScale);
}
