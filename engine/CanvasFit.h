#pragma once

#include <functional>

// Where the 540 x 960 canvas sits in a window of w x h pixels. By default the whole canvas
// is letterboxed: the largest scale at which it fits, centred. The game may install a
// scale rule (window pixels per canvas pixel for a window size; 0 or less: letterbox);
// a scale at which the canvas would not fit is reduced to the letterbox's.
namespace CanvasFit {

struct Placement {
    int x = 0, y = 0, w = 0, h = 0;
    float scale = 1.0f;  // window pixels per canvas pixel
};

using ScaleRule = std::function<float(int windowW, int windowH)>;
void SetScaleRule(ScaleRule rule);  // empty: letterbox only

Placement Place(int windowW, int windowH);

}  // namespace CanvasFit
