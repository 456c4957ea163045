/*
 * Animates one pooled damage number. Place sets the position and restarts the clock, then Update
 * moves the text up and fades it until its life is over and it switches itself off.
 */
#include "game/battle/DamageTextObject.h"

#include <algorithm>

#include "engine/Time.h"

namespace {
constexpr float kWidth = 200.0f;
constexpr float kHeight = 48.0f;
}  // namespace

DamageTextObject::DamageTextObject(bool critical)
    : Widget(critical ? "CriDamageText" : "DamageText", Rect{0, 0, kWidth, kHeight}), m_critical(critical) {
    damageText = AddChild<UIText>("damageText", Rect{0, 0, kWidth, kHeight}, "", critical ? 40 : 30);
    damageText->align = TextAlign::Center;
    damageText->textColor = critical ? Color{255, 176, 40, 255} : Color::White();
}

void DamageTextObject::SetText(const std::string& amount) {
    damageText->SetText(amount);
}

void DamageTextObject::SetClose() {
    SetActive(false);
}

void DamageTextObject::Place(Vec2 at) {
    // The rect starts at its top left corner, so half the size is subtracted to centre it on the
    // point.
    rect.x = at.x - kWidth / 2;
    rect.y = at.y - kHeight / 2;
    m_startY = rect.y;
    m_time = 0.0f;
    SetLocalScale({1.0f, 1.0f});
}

void DamageTextObject::OnEnable() {
    m_time = 0.0f;
    // A finished text is left at its raised height, so reuse without Place would start there.
    m_startY = rect.y;
}

void DamageTextObject::Update() {
    m_time += Time::DeltaTime();
    const float t = std::min(m_time / kLifeSeconds, 1.0f);
    rect.y = m_startY - kRisePixels * t;
    Color c = damageText->textColor;
    // Opaque for the first 60% of its life, then a linear fade: t = 0.8 gives 0.2 / 0.4, an alpha
    // of 127.
    c.a = static_cast<std::uint8_t>(255.0f * (t < 0.6f ? 1.0f : (1.0f - t) / 0.4f));
    damageText->textColor = c;
    if (m_time >= kLifeSeconds) SetClose();
}

std::unique_ptr<GameObject> DamageTextObject::Instantiate() const {
    auto copy = std::make_unique<DamageTextObject>(m_critical);
    copy->SetName(Name());
    copy->rect = rect;
    return copy;
}
