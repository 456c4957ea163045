/*
 * Draws a sprite or a plain rectangle in the world, optionally stepping through animation frames.
 * Update picks the frame from the elapsed time and stores it in sprite, and Draw shows whatever
 * sprite holds then.
 */
#include "engine/SpriteObject.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/Time.h"

SpriteObject::SpriteObject(std::string name, Sprite s) : GameObject(std::move(name)), sprite(std::move(s)) {}

void SpriteObject::PlayFrames(std::vector<Sprite> list, float fps) {
    frames = std::move(list);
    framesPerSecond = fps;
    m_animTime = 0.0f;
    if (!frames.empty()) sprite = frames.front();
}

void SpriteObject::Update() {
    // A single frame or a rate of zero or less leaves the sprite alone, which also keeps the
    // modulo from dividing by zero.
    if (frames.size() < 2 || framesPerSecond <= 0) return;
    m_animTime += Time::DeltaTime();
    // With 3 frames at 6 per second, 0.75 s gives 4.5, cut to 4, and 4 % 3 shows frame 1.
    const auto i = static_cast<std::size_t>(m_animTime * framesPerSecond) % frames.size();
    sprite = frames[i];
}

void SpriteObject::Draw(Renderer& r) {
    const Camera& cam = Camera::Main();
    const Vec2 scale = LossyScale();
    const float ppu = cam.PixelsPerUnit();
    const Vec2 pos = Position();
    Vec2 size = sprite.Valid() ? sprite.WorldSize() : fallbackSize;
    // The sign of the scale is dropped here; a negative x scale comes back as a mirror flag below.
    size = {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
    const Vec2 pivot = sprite.Valid() ? sprite.pivot : Vec2{0.5f, 0.5f};
    const Vec2 lowerLeft{pos.x - size.x * pivot.x, pos.y - size.y * pivot.y};
    const Rect view = cam.WorldView();
    if (lowerLeft.x > view.x + view.w || lowerLeft.x + size.x < view.x || lowerLeft.y > view.y + view.h ||
        lowerLeft.y + size.y < view.y)
        return;
    // The world's y axis points up, so the top edge is lowerLeft.y + size.y.
    const Vec2 topLeft = cam.WorldToScreen({lowerLeft.x, lowerLeft.y + size.y});
    const Rect dst{topLeft.x, topLeft.y, size.x * ppu, size.y * ppu};
    if (sprite.Valid()) {
        // Two flips cancel out: flipX with a negative x scale draws unmirrored.
        r.DrawTexture(sprite.texture, sprite.src, dst, color, flipX != (scale.x < 0));
    } else if (drawFallback) {
        r.FillRect(dst, color);
    }
}

std::unique_ptr<GameObject> SpriteObject::Instantiate() const {
    // m_animTime is not copied, so the copy's animation starts from zero.
    auto copy = std::make_unique<SpriteObject>(Name(), sprite);
    CopyBaseInto(*copy);
    copy->color = color;
    copy->flipX = flipX;
    copy->fallbackSize = fallbackSize;
    copy->drawFallback = drawFallback;
    copy->frames = frames;
    copy->framesPerSecond = framesPerSecond;
    return copy;
}
