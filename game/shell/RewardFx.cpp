/*
 * Animates a widget growing from its centre to its resting rect, with PopScale giving the size at
 * each moment of the tween, and passes reward messages to the canvas's text panel after refreshing
 * the header's money.
 */
#include "game/shell/RewardFx.h"

#include <algorithm>
#include <cmath>

#include "engine/Tween.h"
#include "engine/UIText.h"
#include "engine/Widget.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/Header.h"
#include "game/shell/TextPanel.h"

namespace RewardFx {

float PopScale(float k) {
    k = std::clamp(k, 0.0f, 1.0f);
    // An ease-out with overshoot ("back"), from 0.2 up.
    constexpr float kBack = 1.7f;
    // Runs from -1 to 0. At k = 2/3, t is -1/3 and eased is 1 - 0.1 + 0.189 = 1.089, so the result
    // is about 1.07, past the final size.
    const float t = k - 1.0f;
    const float eased = 1.0f + (kBack + 1.0f) * t * t * t + kBack * t * t;
    return 0.2f + 0.8f * eased;
}

void Tell(const std::string& text) {
    if (Header::s_header) Header::s_header->SetMoneyText();
    CommonCanvas* canvas = CommonCanvas::s_CommonCanvas;
    if (canvas && canvas->textPanel) canvas->textPanel->ShowMsgText(text);
}

void PopIn(Widget& w, Rect rest, int restFont, float seconds) {
    // An earlier pop must stop first, or two tweens would write the same rect.
    Tween::Kill(w);
    auto* text = restFont > 0 ? dynamic_cast<UIText*>(&w) : nullptr;
    const Vec2 centre{rest.x + rest.w * 0.5f, rest.y + rest.h * 0.5f};
    auto apply = [&w, rest, centre, text, restFont](float s) {
        w.rect = {centre.x - rest.w * s * 0.5f, centre.y - rest.h * s * 0.5f, rest.w * s, rest.h * s};
        if (text)
            text->fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(restFont) * s)));
    };
    Tween::Progress(
        w, seconds, [apply](float k) { apply(PopScale(k)); }, [apply] { apply(1.0f); });
}

}  // namespace RewardFx
