/*
 * Plays a short sprite sequence for a hit, choosing the frame from the time elapsed since the
 * effect was placed or enabled.
 */
#include "game/battle/HitEffect.h"

#include "engine/Time.h"

namespace {
constexpr float kSide = 96.0f;
}  // namespace

HitEffect::HitEffect() : UIImage("HitEffect", Rect{0, 0, kSide, kSide}, Color{255, 240, 160, 160}) {
    m_frames = Sprites::LoadAll("UI/hit");
    if (!m_frames.empty()) {
        sprite = m_frames[0];
        color = Color::White();
    }
}

void HitEffect::SelfClose() {
    SetActive(false);
}

void HitEffect::Place(Vec2 at) {
    rect.x = at.x - kSide / 2;
    rect.y = at.y - kSide / 2;
    SetLocalScale({1.0f, 1.0f});
    m_time = 0.0f;
}

void HitEffect::OnEnable() {
    m_time = 0.0f;
}

void HitEffect::Update() {
    m_time += Time::DeltaTime();
    // Truncation picks the frame: 0.13 s / 0.06 gives frame 2.
    const auto frame = static_cast<std::size_t>(m_time / kFrameSeconds);
    // Without sprites the tinted box still lasts four steps, 0.24 s.
    const std::size_t count = m_frames.empty() ? 4 : m_frames.size();
    if (frame >= count) {
        SelfClose();
        return;
    }
    if (!m_frames.empty()) sprite = m_frames[frame];
}

std::unique_ptr<GameObject> HitEffect::Instantiate() const {
    // The constructor loads the frames itself, so copying the rect is enough.
    auto copy = std::make_unique<HitEffect>();
    copy->rect = rect;
    return copy;
}
