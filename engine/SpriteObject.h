#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/Sprites.h"

// A picture in the world at the object's position, scaled by its scale. Without a valid
// sprite it draws a plain rectangle of `fallbackSize` in `color` (so objects whose
// picture does not exist yet still show).
class SpriteObject : public GameObject {
public:
    explicit SpriteObject(std::string name = "Sprite", Sprite sprite = {});

    Sprite sprite;
    Color color = Color::White();
    bool flipX = false;
    Vec2 fallbackSize{1.0f, 1.0f};
    bool drawFallback = true;

    // A frame animation: `frames` shown in turn, `framesPerSecond`; empty: still.
    std::vector<Sprite> frames;
    float framesPerSecond = 6.0f;
    void PlayFrames(std::vector<Sprite> list, float fps);

    void Update() override;
    void Draw(Renderer& r) override;
    std::unique_ptr<GameObject> Instantiate() const override;

private:
    float m_animTime = 0.0f;
};
