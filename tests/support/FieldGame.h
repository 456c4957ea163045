#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/GameDriver.h"
#include "engine/Math.h"

class SaveData;

// The real game booted into "Load" (then the town), with helpers to put the hero where a
// scenario starts: a floor, a place on it, a movement mode.
class FieldGame {
public:
    // `render`: draw every frame with the software renderer (benchmarks of the whole frame).
    explicit FieldGame(bool render = false);

    GameDriver& Driver() { return *m_driver; }
    SaveData& Save();

    // Loads a field scene at a start point, as an exit would, and lets it start.
    void Enter(const std::string& scene, int startPoint = 0);
    // The hero's world position; teleporting also moves the camera.
    Vec2 HeroAt() const;
    void PutHero(Vec2 world);
    // One engine frame of exactly one physics step (0.02 s).
    void PhysicsStep();
    // Holds the stick toward `dir` until `done` or `maxFrames` frames passed.
    bool WalkUntil(Vec2 dir, int maxFrames, const std::function<bool()>& done);
    // Closes the talk box (touches it until it goes).
    void CloseTalk();
    float Gauge() const;
    bool PanelOpen() const;
    bool HasObject(const std::string& name) const;

private:
    std::unique_ptr<GameDriver> m_driver;
};
