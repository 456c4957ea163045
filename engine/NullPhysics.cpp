/*
 * Implements the physics interface without simulating anything. Bodies remember the position,
 * velocity and enabled flag set on them, while the world's Step moves none of them, reports no
 * contacts and finds no place solid.
 */
#include "engine/Physics.h"

namespace {

class NullBody : public Body {
public:
    // A new body starts enabled and at rest, since Vec2 defaults to zero.
    NullBody(GameObject* owner, const BodyDef& def, Vec2 p) : Body(owner, def), m_pos(p) {}
    void SetEnabled(bool e) override { m_enabled = e; }
    bool Enabled() const override { return m_enabled; }
    void SetVelocity(Vec2 v) override { m_vel = v; }
    Vec2 Velocity() const override { return m_vel; }
    void SetPosition(Vec2 p) override { m_pos = p; }
    Vec2 Position() const override { return m_pos; }
    void Integrate(float dt) {
        if (m_enabled && m_def.type != BodyType::Static) m_pos += m_vel * dt;
    }

private:
    Vec2 m_pos, m_vel;
    bool m_enabled = true;
};

class NullWorld : public PhysicsWorld {
public:
    // The caller owns the body; the world keeps no record of it.
    std::unique_ptr<Body> CreateBody(GameObject* owner, const BodyDef& def, Vec2 p) override {
        return std::make_unique<NullBody>(owner, def, p);
    }
    void Step(float) override {}
    std::vector<Contact> TakeContacts() override { return {}; }
    bool SolidAt(Vec2, float, const GameObject*) const override { return false; }
};

}  // namespace

std::unique_ptr<PhysicsWorld> MakeNullPhysics() {
    return std::make_unique<NullWorld>();
}
