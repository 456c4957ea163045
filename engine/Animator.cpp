/*
 * Plays one named clip at a time by turning elapsed time into a frame index and handing that frame
 * to a callback. SetTrigger restarts the clock at frame 0; Update advances it, wraps looping clips
 * and sends finished ones back to the default. Show skips the frame already on display.
 */
#include "engine/Animator.h"

#include "engine/Log.h"
#include "engine/Time.h"

Animator::Animator(std::function<void(const Sprite&)> show, std::string name)
    : GameObject(std::move(name)), m_show(std::move(show)) {}

void Animator::AddClip(const std::string& name, Clip clip) {
    m_clips[name] = std::move(clip);
}

void Animator::SetDefault(const std::string& name) {
    m_default = name;
    if (m_current.empty()) SetTrigger(name);
}

void Animator::SetTrigger(const std::string& name, std::function<void()> done) {
    if (!m_clips.count(name)) {
        Log::Warn("{}: no animation {}", Path(), name);
        return;
    }
    m_current = name;
    m_time = 0.0f;
    m_shown = static_cast<std::size_t>(-1);
    m_done = std::move(done);
    Show(0);
}

void Animator::Show(std::size_t frame) {
    const Clip& c = m_clips[m_current];
    if (frame == m_shown || frame >= c.frames.size()) return;
    m_shown = frame;
    if (m_show) m_show(c.frames[frame]);
}

void Animator::Update() {
    if (m_current.empty()) return;
    const Clip& c = m_clips[m_current];
    if (c.frames.empty() || c.framesPerSecond <= 0) return;
    m_time += Time::DeltaTime();
    // The small offset keeps rounding from showing a frame late.
    auto frame = static_cast<std::size_t>(m_time * c.framesPerSecond + 1e-4f);
    if (frame >= c.frames.size()) {
        if (c.loop) {
            frame %= c.frames.size();
        } else {
            // Taken out first because SetTrigger overwrites m_done, and called last so that a clip
            // started inside it stays.
            auto done = std::move(m_done);
            m_done = nullptr;
            if (!m_default.empty() && m_default != m_current) {
                SetTrigger(m_default);
            } else {
                Show(c.frames.size() - 1);
            }
            if (done) done();
            return;
        }
    }
    Show(frame);
}
