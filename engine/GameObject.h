#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math.h"

class Body;
struct BodyDef;
class Renderer;
struct PointerEvent;

// A weak handle to an object: Get() is nullptr once the object is destroyed (from the
// moment Destroy() is called), so a holder never touches a dead object.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* obj);  // NOLINT: implicit from a raw pointer, like a Unity reference
    T* Get() const { return (m_ptr && !m_life.expired()) ? m_ptr : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() {
        m_ptr = nullptr;
        m_life.reset();
    }

private:
    T* m_ptr = nullptr;
    std::weak_ptr<int> m_life;
};

using TaskId = std::uint64_t;

// A node of the object tree: name, tag, active flag, parent and children, position and
// scale, timed tasks and the per-object hooks. Game classes derive from it (one class per
// object); widgets (engine/Widget.h) are objects too.
//
// Ownership: a parent owns its children. Top-level objects are children of the scene root
// (dropped on a scene change) or of the persistent root (DontDestroyOnLoad).
//
// Hook order: Awake when the object enters the live tree (built objects first get their
// children, then are attached: Awake runs parent first), OnEnable when it becomes active in
// the hierarchy, Start before its first Update, then each frame FixedUpdate (per physics
// step), Update, LateUpdate. OnDisable when it becomes inactive, OnDestroy right before it
// is deleted at the end of the frame in which Destroy() was called.
class GameObject {
public:
    explicit GameObject(std::string name = "GameObject");
    virtual ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // --- identity -------------------------------------------------------------------
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    // Names from the top-level object down: "CommonCanvas/battlePanel/battleStartButton".
    std::string Path() const;

    // --- active flag ----------------------------------------------------------------
    bool ActiveSelf() const { return m_active; }
    bool ActiveInHierarchy() const;
    // Deactivating stops every timed task of this object and its descendants.
    void SetActive(bool active);

    // --- tree -----------------------------------------------------------------------
    GameObject* Parent() const { return m_parent; }
    std::size_t ChildCount() const { return m_children.size(); }
    GameObject* Child(std::size_t i) const { return m_children[i].get(); }
    // Constructs a T as the last child and returns it (Awake runs now when this object is
    // in the live tree).
    template <typename T, typename... Args>
    T* AddChild(Args&&... args) {
        auto obj = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = obj.get();
        Attach(std::move(obj));
        return raw;
    }
    // `awake` false: the caller awakes it later (AwakeTree), e.g. after a whole scene is attached.
    GameObject* Attach(std::unique_ptr<GameObject> child, bool awake = true);
    static void AwakeTree(GameObject* obj);
    // Moves this object under `parent` (nullptr: the scene root), keeping its local position.
    void SetParent(GameObject* parent);
    // A descendant by relative path "a/b/c" (inactive ones included), or nullptr.
    GameObject* FindChild(std::string_view path) const;
    template <typename T>
    T* FindChildOfType() const {
        for (const auto& c : m_children) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
            if (auto* t = c->FindChildOfType<T>()) return t;
        }
        return nullptr;
    }
    // True when `other` is this object or one of its ancestors.
    bool IsChildOf(const GameObject* other) const;
    // True once the object hangs under the scene root or the persistent root.
    bool InLiveTree() const;

    // --- transform (world units, y up; widgets use their own rect instead) -------------
    Vec2 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec2 p) { m_localPosition = p; }
    Vec2 Position() const;  // world position
    void SetPosition(Vec2 world);
    Vec2 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec2 s) { m_localScale = s; }
    Vec2 LossyScale() const;

    // --- life -----------------------------------------------------------------------
    // Moves this object to the persistent root: it survives scene changes.
    void DontDestroyOnLoad();
    bool Persistent() const;
    // Marks `obj` (and its descendants) destroyed now; it is deleted at the end of the
    // frame. Null is ignored.
    static void Destroy(GameObject* obj);
    bool IsDestroyed() const { return m_destroyed; }

    // A fresh copy of this object made from it as a template (name, tag, active flag,
    // transform, and children copied the same way). Classes with their own state override
    // it to copy what a copy needs; the copy is not yet attached anywhere.
    virtual std::unique_ptr<GameObject> Instantiate() const;

    // --- timed tasks (owned by the object: they stop when it is destroyed or deactivated)
    // Runs `fn` once after `seconds` of game time (0: in the next task pass).
    TaskId After(float seconds, std::function<void()> fn);
    // Runs `fn` once after `frames` frames (1: the next frame).
    TaskId AfterFrames(int frames, std::function<void()> fn);
    // Runs `fn` after `firstDelay` seconds, then every `interval` seconds.
    TaskId Every(float firstDelay, float interval, std::function<void()> fn);
    void CancelTask(TaskId id);
    void CancelAllTasks();
    bool HasTask(TaskId id) const;

    // --- physics --------------------------------------------------------------------
    // Adds a body (trigger area or solid) that follows this object; the engine moves a
    // dynamic body's object to where physics put it. One object holds any number of bodies;
    // they are disabled while the object is inactive and go away with it.
    Body* AddBody(const BodyDef& def);
    Body* GetBody(std::size_t i = 0) const { return i < m_bodies.size() ? m_bodies[i].get() : nullptr; }
    std::size_t BodyCount() const { return m_bodies.size(); }

    // --- hooks ----------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A trigger area of this object or of `other` began to overlap the other's body.
    virtual void OnTriggerEnter(GameObject& /*other*/) {}
    virtual void OnTriggerExit(GameObject& /*other*/) {}
    // Two solid bodies touched.
    virtual void OnCollisionEnter(GameObject& /*other*/) {}
    // The window lost (true) or regained (false) focus.
    virtual void OnPause(bool /*paused*/) {}
    // Pointer events that no widget took (only for objects that SetReceivesWorldPointer).
    virtual void OnWorldPointer(const PointerEvent& /*e*/) {}
    void SetReceivesWorldPointer(bool on) { m_worldPointer = on; }
    bool ReceivesWorldPointer() const { return m_worldPointer; }
    // Draws this object in world space (sprites, tile layers). Widgets draw through Widget.
    virtual void Draw(Renderer& /*r*/) {}
    // Order among world drawables (higher draws later, on top).
    int sortingOrder = 0;

    // --- engine bookkeeping (not for game code) ---------------------------------------
    struct Task {
        TaskId id = 0;
        double due = 0;       // game time (seconds) or frame number
        double interval = 0;  // > 0: repeating
        bool byFrames = false;
        std::function<void()> fn;
    };
    std::vector<Task>& TasksForEngine() { return m_tasks; }
    bool awoken = false;
    bool started = false;
    bool enabledNotified = false;  // OnEnable has run and OnDisable not since
    std::shared_ptr<int> lifeToken() const { return m_life; }
    void DetachChildForEngine(GameObject* child, std::unique_ptr<GameObject>* out);
    void MarkRootForEngine() { m_isRoot = true; }
    bool IsRootForEngine() const { return m_isRoot; }

protected:
    // Copies name, tag, active flag and transform into `copy` and instantiates children into it.
    void CopyBaseInto(GameObject& copy) const;

private:
    friend class Engine;
    void MarkDestroyed();
    void NotifyActiveChanged();

    std::string m_name;
    std::string m_tag = "Untagged";
    bool m_active = true;
    bool m_destroyed = false;
    bool m_isRoot = false;
    bool m_worldPointer = false;
    GameObject* m_parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_children;
    Vec2 m_localPosition;
    Vec2 m_localScale{1.0f, 1.0f};
    std::vector<Task> m_tasks;
    std::vector<std::unique_ptr<Body>> m_bodies;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

template <typename T>
Ref<T>::Ref(T* obj) : m_ptr(obj) {
    if (obj) m_life = obj->lifeToken();
}
