#pragma once

#include "engine/UIImage.h"

// The one-shot picture shown over the lottery after gold is bought: it hides itself when
// its animation ends.
class GoldGetEffect : public UIImage {
public:
    static constexpr float kShowSeconds = 1.0f;

    explicit GoldGetEffect(std::string name = "GoldGetEffect", Rect rect = {170, 380, 200, 200});

    void SelfClose();
    void OnEnable() override;
};
