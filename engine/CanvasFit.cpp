/*
 * Computes the canvas scale and position for a window, using the installed rule's scale only when
 * it is above zero and within the letterbox scale.
 */
#include "engine/CanvasFit.h"

#include <algorithm>

#include "engine/Math.h"

namespace {
CanvasFit::ScaleRule g_rule;  // process setting: the host screen's rule
}  // namespace

namespace CanvasFit {

void SetScaleRule(ScaleRule rule) {
    g_rule = std::move(rule);
}

Placement Place(int windowW, int windowH) {
    const float ww = static_cast<float>(std::max(1, windowW));
    const float wh = static_cast<float>(std::max(1, windowH));
    // A 1080 x 1080 window gives min(2, 1.125) = 1.125, so the canvas is 607 x 1080 pixels at x
    // 236.
    const float letterbox = std::min(ww / kCanvasWidth, wh / kCanvasHeight);
    float scale = g_rule ? g_rule(windowW, windowH) : 0.0f;
    if (scale <= 0.0f || scale > letterbox) scale = letterbox;
    Placement p;
    p.scale = scale;
    p.w = static_cast<int>(kCanvasWidth * scale);
    p.h = static_cast<int>(kCanvasHeight * scale);
    p.x = (std::max(1, windowW) - p.w) / 2;
    p.y = (std::max(1, windowH) - p.h) / 2;
    return p;
}

}  // namespace CanvasFit
