#pragma once

#include <memory>
#include <vector>

#include "engine/Math.h"

class GameObject;

enum class BodyType { Static, Kinematic, Dynamic };
enum class ShapeType { Box, Circle };

// What an object's body is: a trigger area (reports enter/exit, blocks nothing) or a
// solid; a static wall, a kinematic mover or a dynamic body moved by its velocity.
// Sizes in world units; `offset` from the owner's position.
struct BodyDef {
    BodyType type = BodyType::Static;
    ShapeType shape = ShapeType::Box;
    Vec2 size{1.0f, 1.0f};  // box width and height
    float radius = 0.5f;    // circle
    Vec2 offset;
    bool trigger = false;
    bool fixedRotation = true;
    // A dynamic body that may sleep does not see a trigger re-armed under it; the hero
    // sets this false.
    bool allowSleep = true;
};

// One body in the physics world, owned by its object.
class Body {
public:
    virtual ~Body() = default;
    // A disabled body touches nothing. Enabling it again makes every body that overlaps
    // it enter again on the next step.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetVelocity(Vec2 v) = 0;
    virtual Vec2 Velocity() const = 0;
    // Moves the body at once (teleport), in world units of its owner's position.
    virtual void SetPosition(Vec2 p) = 0;
    virtual Vec2 Position() const = 0;

    const BodyDef& Def() const { return m_def; }
    GameObject* Owner() const { return m_owner; }
    // What game code asked for; the engine also disables the body while its owner is inactive.
    bool wantEnabled = true;
    // Engine: where the body was last put or seen, to notice when game code moved its owner.
    Vec2 syncedPosition;

protected:
    Body(GameObject* owner, const BodyDef& def) : m_def(def), m_owner(owner) {}
    BodyDef m_def;
    GameObject* m_owner;
};

struct Contact {
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
    Kind kind;
    GameObject* a;
    GameObject* b;
};

// The physics world. Zero gravity; the engine steps it at a fixed 0.02 s and delivers the
// contacts collected during a step after the step (so hooks may create, destroy, enable
// and disable bodies).
class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    virtual std::unique_ptr<Body> CreateBody(GameObject* owner, const BodyDef& def, Vec2 position) = 0;
    virtual void Step(float dt) = 0;
    // Moves out the contacts of the last steps (begin/end of overlaps).
    virtual std::vector<Contact> TakeContacts() = 0;
    // Whether a circle at `centre` would overlap a solid body (enabled, not a trigger) of
    // another owner than `ignore`: a mover's look-ahead before it steps.
    virtual bool SolidAt(Vec2 centre, float radius, const GameObject* ignore) const = 0;
};

// A physics world that only stores bodies (no contacts, velocity integrated, nothing is
// solid): for unit tests that need no physics.
std::unique_ptr<PhysicsWorld> MakeNullPhysics();
