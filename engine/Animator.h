#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Sprites.h"

// Animation triggers: named clips of frames played on a picture. The default clip loops;
// SetTrigger(name) plays that clip (once, unless it loops) and then returns to the default.
// The animator is a child object of what it animates and hands each frame to `show`
// (e.g. [sprite](const Sprite& s) { sprite->sprite = s; }).
class Animator : public GameObject {
public:
    struct Clip {
        std::vector<Sprite> frames;
        float framesPerSecond = 8.0f;
        bool loop = false;
    };

    explicit Animator(std::function<void(const Sprite&)> show, std::string name = "Animator");

    void AddClip(const std::string& name, Clip clip);
    void SetDefault(const std::string& name);
    // Plays the clip now; an unknown name logs and changes nothing. `done` runs when a
    // clip that does not loop ends.
    void SetTrigger(const std::string& name, std::function<void()> done = {});
    const std::string& Current() const { return m_current; }

    void Update() override;

private:
    void Show(std::size_t frame);
    std::function<void(const Sprite&)> m_show;
    std::map<std::string, Clip> m_clips;
    std::string m_default;
    std::string m_current;
    float m_time = 0.0f;
    std::size_t m_shown = static_cast<std::size_t>(-1);
    std::function<void()> m_done;
};
