#pragma once

#include <string>

#include "engine/UIText.h"
#include "engine/Widget.h"

// A floating damage number (or "Miss!"), taken from a pool. It rises and fades for
// kLifeSeconds, then deactivates itself, which gives it back to its pool.
class DamageTextObject : public Widget {
public:
    static constexpr float kLifeSeconds = 0.7f;
    static constexpr float kRisePixels = 48.0f;

    explicit DamageTextObject(bool critical = false);

    UIText* damageText = nullptr;

    void SetText(const std::string& amount);
    void SetClose();
    // Starts the rise from canvas point `at` (the centre of the text) in the pool's frame.
    void Place(Vec2 at);

    void OnEnable() override;
    void Update() override;
    std::unique_ptr<GameObject> Instantiate() const override;

private:
    bool m_critical;
    float m_time = 0.0f;
    float m_startY = 0.0f;
};
