#pragma once

#include <vector>

#include "engine/UIImage.h"

// A hit flash from a pool: plays its frames once, then deactivates itself (back to the pool).
class HitEffect : public UIImage {
public:
    static constexpr float kFrameSeconds = 0.06f;

    HitEffect();

    void SelfClose();
    // Centres the effect on canvas point `at` in the pool's frame.
    void Place(Vec2 at);

    void OnEnable() override;
    void Update() override;
    std::unique_ptr<GameObject> Instantiate() const override;

private:
    std::vector<Sprite> m_frames;
    float m_time = 0.0f;
};
