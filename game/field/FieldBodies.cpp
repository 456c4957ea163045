/*
 * Gives map objects a static box body, either a trigger or a solid, and picks the size for it.
 */
#include "game/field/FieldBodies.h"

#include "engine/GameObject.h"
#include "engine/MapTypeRegistry.h"
#include "engine/Physics.h"

namespace FieldBodies {

void AddTrigger(GameObject& obj, Vec2 size) {
    BodyDef def;
    def.type = BodyType::Static;
    def.shape = ShapeType::Box;
    def.size = size;
    def.trigger = true;
    obj.AddBody(def);
}

void AddSolid(GameObject& obj, Vec2 size) {
    BodyDef def;
    def.type = BodyType::Static;
    def.shape = ShapeType::Box;
    def.size = size;
    def.trigger = false;
    obj.AddBody(def);
}

// One side at or below zero rejects the whole size: 3 x 0 gives the fallback, not 3 by the
// fallback's height.
Vec2 SizeOr(const MapObjectData& data, Vec2 fallback) {
    if (data.size.x <= 0.0f || data.size.y <= 0.0f) return fallback;
    return data.size;
}

}  // namespace FieldBodies
