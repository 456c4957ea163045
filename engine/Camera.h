#pragma once

#include "engine/GameObject.h"
#include "engine/Math.h"

// The orthographic main camera. `orthographicSize` is half the visible height in world
// units: the 960-pixel canvas shows 2 x orthographicSize units, so one unit is
// 480 / orthographicSize canvas pixels.
class Camera {
public:
    static Camera& Main();

    Vec2 position;
    float orthographicSize = 4.0f;
    // Background colour of the world view.
    Color background{20, 20, 28, 255};

    // Keeps the camera centred on `target` (after every LateUpdate); nullptr stops.
    void Follow(GameObject* target) { m_target = target; }
    GameObject* Target() const { return m_target.Get(); }

    float PixelsPerUnit() const { return (kCanvasHeight * 0.5f) / orthographicSize; }
    Vec2 ScreenToWorld(Vec2 canvas) const;
    Vec2 WorldToScreen(Vec2 world) const;
    // The world rectangle in view (lower-left corner and size).
    Rect WorldView() const;
    // Shows the world rectangle `world` (lower-left corner and size) whole, centred in the
    // canvas rectangle `area` (canvas pixels, y down), as large as it fits.
    void Frame(Rect world, Rect area);

    void UpdateFollow();  // engine
    void Reset();

private:
    Ref<GameObject> m_target;
};
