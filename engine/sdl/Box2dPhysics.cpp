/*
 * Runs the engine's physics interface on Box2D. Each body wraps one b2Body with a single fixture
 * and stores its own address in the user data, which leads contact callbacks and overlap queries
 * back to the owning object. Contacts are only queued as Box2D reports them, and TakeContacts
 * hands them over later, because bodies can't be created or destroyed inside a step. Bodies keep a
 * reference to the b2World, so they must be destroyed before the world object.
 */
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/sdl/SdlBackends.h"

namespace {

class Box2dWorld;

class Box2dBody : public Body {
public:
    Box2dBody(GameObject* owner, const BodyDef& def, b2World& world, Vec2 p)
        : Body(owner, def), m_world(world) {
        b2BodyDef bd;
        bd.type = def.type == BodyType::Dynamic     ? b2_dynamicBody
                  : def.type == BodyType::Kinematic ? b2_kinematicBody
                                                    : b2_staticBody;
        bd.position.Set(p.x, p.y);
        bd.fixedRotation = def.fixedRotation;
        bd.allowSleep = def.allowSleep;
        bd.userData.pointer = reinterpret_cast<uintptr_t>(this);
        m_body = world.CreateBody(&bd);
        b2FixtureDef fd;
        // A sensor reports overlaps but pushes nothing.
        fd.isSensor = def.trigger;
        fd.density = 1.0f;
        // Without friction, bodies slide along each other without being slowed.
        fd.friction = 0.0f;
        // Both shapes are declared outside the branches because the fixture definition only points
        // to one of them. CreateFixture makes its own copy, so they may go when the constructor
        // ends.
        b2PolygonShape box;
        b2CircleShape circle;
        if (def.shape == ShapeType::Circle) {
            circle.m_radius = def.radius;
            circle.m_p.Set(def.offset.x, def.offset.y);
            fd.shape = &circle;
        } else {
            // SetAsBox takes half sizes: a 2 x 1 box passes 1 and 0.5.
            box.SetAsBox(def.size.x * 0.5f, def.size.y * 0.5f, b2Vec2(def.offset.x, def.offset.y), 0.0f);
            fd.shape = &box;
        }
        m_body->CreateFixture(&fd);
    }
    ~Box2dBody() override {
        // Contacts ended by destroying the body must not name this body afterwards.
        m_body->GetUserData().pointer = 0;
        m_world.DestroyBody(m_body);
    }
    // Disabling destroys the body's contacts, so leaving a trigger this way queues a TriggerExit
    // at once, outside Step.
    void SetEnabled(bool enabled) override { m_body->SetEnabled(enabled); }
    bool Enabled() const override { return m_body->IsEnabled(); }
    void SetVelocity(Vec2 v) override {
        m_body->SetLinearVelocity(b2Vec2(v.x, v.y));
        // Step doesn't move a sleeping body, so a real velocity wakes it; a zero velocity lets it
        // go on sleeping.
        if (v.x != 0 || v.y != 0) m_body->SetAwake(true);
    }
    Vec2 Velocity() const override {
        const b2Vec2 v = m_body->GetLinearVelocity();
        return {v.x, v.y};
    }
    void SetPosition(Vec2 p) override {
        // This places the body directly, without sweeping the path between, and sets its angle to
        // 0.
        m_body->SetTransform(b2Vec2(p.x, p.y), 0.0f);
        m_body->SetAwake(true);
    }
    Vec2 Position() const override {
        const b2Vec2 p = m_body->GetPosition();
        return {p.x, p.y};
    }

private:
    b2World& m_world;
    b2Body* m_body = nullptr;
};

class ContactCollector : public b2ContactListener {
public:
    std::vector<Contact> contacts;

    void BeginContact(b2Contact* c) override { Add(c, true); }
    void EndContact(b2Contact* c) override { Add(c, false); }

private:
    void Add(b2Contact* c, bool begin) {
        auto* a = reinterpret_cast<Box2dBody*>(c->GetFixtureA()->GetBody()->GetUserData().pointer);
        auto* b = reinterpret_cast<Box2dBody*>(c->GetFixtureB()->GetBody()->GetUserData().pointer);
        // A body under destruction has its pointer zeroed, so a trigger destroyed while something
        // is inside it queues no TriggerExit.
        if (!a || !b || !a->Owner() || !b->Owner()) return;
        const bool sensor = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        // One sensor is enough to make the pair a trigger. Solid pairs are reported only when they
        // start touching. The order of the two owners is Box2D's, so it doesn't tell which one is
        // the trigger.
        if (sensor) {
            contacts.push_back(
                {begin ? Contact::Kind::TriggerEnter : Contact::Kind::TriggerExit, a->Owner(), b->Owner()});
        } else if (begin) {
            contacts.push_back({Contact::Kind::CollisionEnter, a->Owner(), b->Owner()});
        }
    }
};

class Box2dWorld : public PhysicsWorld {
public:
    // With zero gravity, bodies move only through their velocities and contacts.
    Box2dWorld() : m_world(b2Vec2(0.0f, 0.0f)) { m_world.SetContactListener(&m_listener); }
    // The listener is declared after the world and so is destroyed first; detaching it leaves the
    // world no pointer to it.
    ~Box2dWorld() override { m_world.SetContactListener(nullptr); }

    std::unique_ptr<Body> CreateBody(GameObject* owner, const BodyDef& def, Vec2 p) override {
        return std::make_unique<Box2dBody>(owner, def, m_world, p);
    }
    // The numbers are Box2D's velocity and position iterations for each step.
    void Step(float dt) override { m_world.Step(dt, 8, 3); }
    std::vector<Contact> TakeContacts() override {
        std::vector<Contact> out;
        // The swap empties the queue, so each contact is handed over once.
        out.swap(m_listener.contacts);
        return out;
    }
    bool SolidAt(Vec2 centre, float radius, const GameObject* ignore) const override {
        b2CircleShape circle;
        circle.m_radius = radius;
        b2Transform at;
        at.Set(b2Vec2(centre.x, centre.y), 0.0f);
        // The box only gathers candidates; the overlap test decides. A circle of radius 1 at (0,
        // 0) has a box that meets a wall corner at (0.9, 0.9), yet the corner is about 1.27 away,
        // so it is no hit.
        b2AABB box;
        box.lowerBound = b2Vec2(centre.x - radius, centre.y - radius);
        box.upperBound = b2Vec2(centre.x + radius, centre.y + radius);
        struct Query : b2QueryCallback {
            const b2CircleShape* circle;
            const b2Transform* at;
            const GameObject* ignore;
            bool hit = false;
            bool ReportFixture(b2Fixture* f) override {
                // Returning true goes on to the next fixture. Triggers and disabled bodies don't
                // count as solid.
                if (f->IsSensor() || !f->GetBody()->IsEnabled()) return true;
                auto* body = reinterpret_cast<Box2dBody*>(f->GetBody()->GetUserData().pointer);
                if (!body || body->Owner() == ignore) return true;
                hit = b2TestOverlap(f->GetShape(), 0, circle, 0, f->GetBody()->GetTransform(), *at);
                // The first hit ends the query, since one is enough for the answer.
                return !hit;
            }
        } query;
        query.circle = &circle;
        query.at = &at;
        query.ignore = ignore;
        m_world.QueryAABB(&query, box);
        return query.hit;
    }

private:
    b2World m_world;
    ContactCollector m_listener;
};

}  // namespace

namespace SdlBackends {
std::unique_ptr<PhysicsWorld> MakeBox2dPhysics() {
    return std::make_unique<Box2dWorld>();
}
}  // namespace SdlBackends
