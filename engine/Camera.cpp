#include "engine/Camera.h"

#include "engine/RunStatic.h"

namespace {
EngineStatic<Camera> g_main{"Camera::main"};
}

Camera& Camera::Main() {
    return g_main.get();
}

Vec2 Camera::ScreenToWorld(Vec2 canvas) const {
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

void Camera::UpdateFollow() {
    if (GameObject* t = m_target.Get()) position = t->Position();
}

void Camera::Reset() {
    *this = Camera{};
}
