/*
 * Converts between the y-down canvas and the y-up world, and fits world rectangles into canvas
 * areas. Everything scales by `orthographicSize`, which must stay above zero.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/RunStatic.h"

namespace {
EngineStatic<Camera> g_main{"Camera::main"};
}

Camera& Camera::Main() {
    return g_main.get();
}

Vec2 Camera::ScreenToWorld(Vec2 canvas) const {
    // At orthographicSize 4 a unit is 120 pixels, so with the camera at the origin canvas (390,
    // 360) is world (1, 1).
    const float ppu = PixelsPerUnit();
    return {position.x + (canvas.x - kCanvasWidth * 0.5f) / ppu,
            position.y - (canvas.y - kCanvasHeight * 0.5f) / ppu};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    const float ppu = PixelsPerUnit();
    return {kCanvasWidth * 0.5f + (world.x - position.x) * ppu,
            kCanvasHeight * 0.5f - (world.y - position.y) * ppu};
}

Rect Camera::WorldView() const {
    const float halfH = orthographicSize;
    const float halfW = orthographicSize * kCanvasWidth / kCanvasHeight;
    return {position.x - halfW, position.y - halfH, halfW * 2, halfH * 2};
}

void Camera::Frame(Rect world, Rect area) {
    if (world.w <= 0 || world.h <= 0 || area.w <= 0 || area.h <= 0) return;
    // The smaller ratio lets both sides fit: 9 x 8 units in 540 x 960 pixels give min(60, 120) =
    // 60 and an orthographicSize of 8.
    const float ppu = std::min(area.w / world.w, area.h / world.h);
    orthographicSize = kCanvasHeight * 0.5f / ppu;
    // The world centre goes to the area's centre.
    const Vec2 areaCentre{area.x + area.w * 0.5f, area.y + area.h * 0.5f};
    position = {world.x + world.w * 0.5f - (areaCentre.x - kCanvasWidth * 0.5f) / ppu,
                world.y + world.h * 0.5f + (areaCentre.y - kCanvasHeight * 0.5f) / ppu};
}

void Camera::UpdateFollow() {
    if (GameObject* t = m_target.Get()) position = t->Position();
}

void Camera::Reset() {
    *this = Camera{};
}
