/*
 * Keeps the object tree: who owns whom, which objects are active, where they stand, and the tasks
 * and bodies that go with them. Objects enter through Attach, which runs AwakeTree when the parent
 * is in the live tree. Later flag or parent changes go through NotifyActiveChanged, and both share
 * enabledNotified so that OnEnable and OnDisable alternate. Destroy marks a whole subtree at once
 * and hands the object to the engine's queue. Hooks may add children during a walk, so the walks
 * that call hooks go by index.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Time.h"

GameObject::GameObject(std::string name) : m_name(std::move(name)) {}

GameObject::~GameObject() {
    // AddBody gave the engine raw pointers to these bodies, so they must be unregistered before
    // they are freed.
    if (!m_bodies.empty() && Engine::Running()) {
        for (auto& b : m_bodies) Engine::Get().UnregisterBody(b.get());
    }
    m_bodies.clear();
    m_children.clear();
}

std::string GameObject::Path() const {
    if (!m_parent || m_parent->m_isRoot) return m_name;
    return m_parent->Path() + "/" + m_name;
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->m_parent) {
        if (!o->m_active || o->m_destroyed) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_active == active) return;
    m_active = active;
    NotifyActiveChanged();
}

void GameObject::NotifyActiveChanged() {
    const bool now = ActiveInHierarchy();
    if (!now) m_tasks.clear();
    // An object that is not awake yet gets no hooks here; AwakeTree sends its OnEnable later.
    if (awoken) {
        if (now && !enabledNotified) {
            enabledNotified = true;
            OnEnable();
        } else if (!now && enabledNotified) {
            enabledNotified = false;
            OnDisable();
        }
    }
    // Children whose own flag is off do not change.
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        GameObject* c = m_children[i].get();
        if (c->m_active && !c->m_destroyed) c->NotifyActiveChanged();
    }
}

void GameObject::AwakeTree(GameObject* obj) {
    // A hook may destroy obj. The Ref turns null at that moment, and the walk stops before calling
    // more hooks on it.
    Ref<GameObject> ref(obj);
    if (!obj->awoken) {
        obj->awoken = true;
        obj->Awake();
        if (!ref) return;
    }
    // ChildCount is read again on each pass, so children added by a hook are visited too; the
    // flags keep those already awake from running Awake twice.
    for (std::size_t i = 0; i < obj->ChildCount(); ++i) {
        AwakeTree(obj->Child(i));
        if (!ref) return;
    }
    // Reached after the children are done, so a child's OnEnable runs before its parent's, the
    // reverse of Awake.
    if (obj->ActiveInHierarchy() && !obj->enabledNotified) {
        obj->enabledNotified = true;
        obj->OnEnable();
    }
}

GameObject* GameObject::Attach(std::unique_ptr<GameObject> child, bool awake) {
    GameObject* raw = child.get();
    raw->m_parent = this;
    m_children.push_back(std::move(child));
    if (awake && InLiveTree()) AwakeTree(raw);
    return raw;
}

void GameObject::DetachChildForEngine(GameObject* child, std::unique_ptr<GameObject>* out) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const std::unique_ptr<GameObject>& c) { return c.get() == child; });
    // Leaves *out untouched when child is not a direct child; SetParent recognises the failure by
    // its empty pointer.
    if (it == m_children.end()) return;
    *out = std::move(*it);
    m_children.erase(it);
    (*out)->m_parent = nullptr;
}

void GameObject::SetParent(GameObject* parent) {
    if (!parent) parent = &Engine::Get().SceneRoot();
    // Moving under itself or a descendant would close a cycle, and the loops that climb m_parent
    // would not end.
    if (parent == m_parent || parent->IsChildOf(this)) return;
    const bool wasActive = ActiveInHierarchy();
    std::unique_ptr<GameObject> self;
    if (m_parent) {
        m_parent->DetachChildForEngine(this, &self);
    }
    if (!self) {
        Log::Error("SetParent: {} is not owned by a parent", m_name);
        return;
    }
    parent->Attach(std::move(self));
    // A move under an inactive parent sends OnDisable and drops the tasks here. In the opposite
    // case Attach may already have sent OnEnable through AwakeTree, and enabledNotified prevents a
    // second one.
    if (wasActive != ActiveInHierarchy()) NotifyActiveChanged();
}

// Takes one name per pass: "a/b" looks for "a" here, then "b" inside it. The first living child
// with the name wins and there is no backtracking to a later namesake. An empty path returns this
// object.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& c : cur->m_children) {
            if (!c->m_destroyed && c->m_name == part) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

bool GameObject::IsChildOf(const GameObject* other) const {
    for (const GameObject* o = this; o; o = o->m_parent) {
        if (o == other) return true;
    }
    return false;
}

bool GameObject::InLiveTree() const {
    for (const GameObject* o = this; o; o = o->m_parent) {
        if (o->m_isRoot) return true;
    }
    return false;
}

Vec2 GameObject::Position() const {
    if (!m_parent) return m_localPosition;
    const Vec2 s = m_parent->LossyScale();
    const Vec2 p = m_parent->Position();
    // With a parent at x = 10 and scale 2, local x = 3 gives 10 + 3 * 2 = 16.
    return {p.x + m_localPosition.x * s.x, p.y + m_localPosition.y * s.y};
}

void GameObject::SetPosition(Vec2 world) {
    if (!m_parent) {
        m_localPosition = world;
        return;
    }
    const Vec2 s = m_parent->LossyScale();
    const Vec2 p = m_parent->Position();
    // Inverse of Position: (16 - 10) / 2 = 3. A zero scale has no inverse, so that axis falls back
    // to 0.
    m_localPosition = {s.x != 0 ? (world.x - p.x) / s.x : 0.0f, s.y != 0 ? (world.y - p.y) / s.y : 0.0f};
}

Vec2 GameObject::LossyScale() const {
    Vec2 s = m_localScale;
    for (const GameObject* o = m_parent; o; o = o->m_parent) {
        s.x *= o->m_localScale.x;
        s.y *= o->m_localScale.y;
    }
    return s;
}

void GameObject::DontDestroyOnLoad() {
    if (Persistent()) return;
    GameObject* top = this;
    while (top->m_parent && !top->m_parent->m_isRoot) top = top->m_parent;
    if (top != this) {
        Log::Warn("DontDestroyOnLoad on {}: the whole top-level object {} survives", m_name, top->m_name);
    }
    top->SetParent(&Engine::Get().PersistentRoot());
}

bool GameObject::Persistent() const {
    return IsChildOf(&Engine::Get().PersistentRoot());
}

void GameObject::MarkDestroyed() {
    m_destroyed = true;
    // Releasing the token expires the weak pointers held by Refs now, although the object's memory
    // stays until the engine deletes it.
    m_life.reset();
    m_tasks.clear();
    for (auto& c : m_children) {
        if (!c->m_destroyed) c->MarkDestroyed();
    }
}

void GameObject::Destroy(GameObject* obj) {
    // The mark also covers descendants, so a repeated call, or one on a child of a destroyed
    // object, queues nothing more.
    if (!obj || obj->m_destroyed || obj->m_isRoot) return;
    obj->MarkDestroyed();
    Engine::Get().QueueDestroy(obj);
}

// Tasks and the awoken, started and enabledNotified flags are not copied, so the copy goes through
// its own hooks once attached.
void GameObject::CopyBaseInto(GameObject& copy) const {
    copy.m_name = m_name;
    copy.m_tag = m_tag;
    copy.m_active = m_active;
    copy.m_localPosition = m_localPosition;
    copy.m_localScale = m_localScale;
    copy.sortingOrder = sortingOrder;
    copy.m_worldPointer = m_worldPointer;
    for (const auto& c : m_children) {
        if (c->m_destroyed) continue;
        // A virtual call, so a child's own override decides what is copied; a null result leaves
        // that child out.
        if (auto cc = c->Instantiate()) {
            cc->m_parent = &copy;
            copy.m_children.push_back(std::move(cc));
        }
    }
    for (const auto& b : m_bodies) {
        copy.AddBody(b->Def());
    }
}

std::unique_ptr<GameObject> GameObject::Instantiate() const {
    // A class that does not override this is copied as a plain GameObject, without its derived
    // state or hooks.
    auto copy = std::make_unique<GameObject>(m_name);
    CopyBaseInto(*copy);
    return copy;
}

TaskId GameObject::After(float seconds, std::function<void()> fn) {
    Task t;
    t.id = Engine::Get().NextTaskId();
    t.due = Time::Now() + std::max(0.0f, seconds);
    t.fn = std::move(fn);
    m_tasks.push_back(std::move(t));
    return m_tasks.back().id;
}

TaskId GameObject::AfterFrames(int frames, std::function<void()> fn) {
    Task t;
    t.id = Engine::Get().NextTaskId();
    t.byFrames = true;
    // At frame 100, 3 frames give due = 103; 0 or a negative count is raised to 1 and gives 101.
    t.due = static_cast<double>(Time::FrameCount() + std::max(1, frames));
    t.fn = std::move(fn);
    m_tasks.push_back(std::move(t));
    return m_tasks.back().id;
}

TaskId GameObject::Every(float firstDelay, float interval, std::function<void()> fn) {
    Task t;
    t.id = Engine::Get().NextTaskId();
    t.due = Time::Now() + std::max(0.0f, firstDelay);
    // An interval of 0 would mark the task as one-shot, so it is kept above zero.
    t.interval = std::max(interval, 1e-4f);
    t.fn = std::move(fn);
    m_tasks.push_back(std::move(t));
    return m_tasks.back().id;
}

void GameObject::CancelTask(TaskId id) {
    std::erase_if(m_tasks, [&](const Task& t) { return t.id == id; });
}

void GameObject::CancelAllTasks() {
    m_tasks.clear();
}

bool GameObject::HasTask(TaskId id) const {
    return std::any_of(m_tasks.begin(), m_tasks.end(), [&](const Task& t) { return t.id == id; });
}

Body* GameObject::AddBody(const BodyDef& def) {
    auto body = Engine::Get().Physics().CreateBody(this, def, Position());
    Body* raw = body.get();
    if (!raw) return nullptr;
    raw->syncedPosition = Position();
    m_bodies.push_back(std::move(body));
    Engine::Get().RegisterBody(raw);
    return raw;
}
