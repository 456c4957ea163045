#pragma once

// The canvas scale of tall screens: on a screen at least 1.8 times as tall as it is wide,
// the canvas spans the screen's width (its reference width across the width), whatever the
// height; other screens keep the engine's letterbox.
class brelmoiphonex {
public:
    static constexpr float kTallRatio = 1.8f;

    // Window pixels per canvas pixel for a window of w x h, or 0 for "not a tall screen".
    static float CanvasScale(int w, int h);
    // Makes the engine place the canvas by this rule (once, when the layer is installed).
    static void Install();
};
