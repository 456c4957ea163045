#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/Renderer.h"
#include "engine/TileChunks.h"

class Widget;

// The app loop and the object world. One frame (Frame):
//   input events -> fixed physics steps (0.02 s, accumulated) with FixedUpdate ->
//   Update -> LateUpdate -> camera follow, tweens, fader -> due timed tasks ->
//   MainThreadQueue drain -> scene loads and destroyed objects -> render.
// The platform (engine/sdl or a test) owns the backends and calls Frame with the real or
// the virtual frame time.
class Engine {
public:
    struct Backends {
        std::unique_ptr<Renderer> renderer;
        std::unique_ptr<AudioDevice> audio;
        std::unique_ptr<PhysicsWorld> physics;
    };

    static Engine& Get();
    // Starts a fresh world on these backends (missing ones become null backends).
    static void Start(Backends backends);
    // Destroys every object (OnDestroy runs) and the backends; Get() is a new empty world.
    static void Shutdown();
    static bool Running();

    // --- the frame ------------------------------------------------------------------
    void Frame(float dt);
    void Render();
    void SetTargetFrameRate(int fps) { m_targetFps = fps; }
    int TargetFrameRate() const { return m_targetFps; }
    // Focus lost / regained: every object gets OnPause; no frames run while paused.
    void SetPaused(bool paused);
    bool Paused() const { return m_paused; }
    // Writes the next drawn frame (rendered now) to a PNG file.
    bool CaptureScreen(const std::string& file);
    // Draws the frame once everything of the current frame has run (its updates, timed
    // tasks and queued work), writes it to a PNG file and then calls `done` with whether
    // the file was written.
    void CaptureScreenAtEndOfFrame(std::string file, std::function<void(bool written)> done);

    // --- objects --------------------------------------------------------------------
    GameObject& SceneRoot() { return *m_sceneRoot; }
    GameObject& PersistentRoot() { return *m_persistentRoot; }
    // Constructs a T as a top-level object of the current scene.
    template <typename T, typename... Args>
    static T* Spawn(Args&&... args) {
        return Get().SceneRoot().AddChild<T>(std::forward<Args>(args)...);
    }
    // A copy of `templ` (GameObject::Instantiate) attached under `parent` (nullptr: scene root).
    static GameObject* Clone(const GameObject& templ, GameObject* parent = nullptr);
    // The first active object with this name / tag anywhere (persistent objects first).
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindAllWithTag(std::string_view tag, bool includeInactive = false);
    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        Get().Walk(
            [&](GameObject& o) {
                if (auto* t = dynamic_cast<T*>(&o)) out.push_back(t);
            },
            includeInactive);
        return out;
    }
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false) {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // A widget by path from a top-level object: "CommonCanvas/battlePanel/closeButton".
    static Widget* FindWidget(std::string_view path);
    // Every live object, pre-order, persistent ones first.
    void Walk(const std::function<void(GameObject&)>& fn, bool includeInactive);
    // The visible widget tree, one line per widget: indented path name, its Describe(),
    // "[disabled]" for a button that is not interactable.
    std::string DumpWidgetTree();

    // --- backends -------------------------------------------------------------------
    Renderer& GetRenderer() { return *m_backends.renderer; }
    AudioDevice& Audio() { return *m_backends.audio; }
    PhysicsWorld& Physics() { return *m_backends.physics; }

    // --- input (the platform and the driver inject; game code reads engine/Input.h) ---
    void PushPointer(const PointerEvent& e);
    void PushKey(Key key);
    void PushText(const std::string& utf8);
    void SetStick(Vec2 direction);  // held until changed
    void PushPinch(float distanceDelta);
    // Esc: the game installs what "close the top panel" means.
    void SetBackHandler(std::function<void()> handler) { m_backHandler = std::move(handler); }
    // The platform turns text input on and off (input methods) when a field is focused.
    void SetTextInputHandler(std::function<void(bool)> handler) { m_textInputHandler = std::move(handler); }
    // The platform places an input method's candidate window at the focused field: called
    // with the field's rect (canvas pixels) each time a field takes the focus.
    void SetTextInputRectHandler(std::function<void(Rect)> handler) {
        m_textInputRectHandler = std::move(handler);
    }
    void FocusWidget(Widget* w);
    Widget* FocusedWidget() const;

    // Drops every object of the current scene now (persistent ones stay): OnDisable and
    // OnDestroy run, then they are deleted. Used by scene loads.
    void ClearScene();

    // Engine internals used by GameObject.
    void RegisterBody(Body* body);
    void UnregisterBody(Body* body);
    void QueueDestroy(GameObject* obj);
    TaskId NextTaskId() { return ++m_taskId; }

private:
    Engine();
    ~Engine();
    void FixedStep();
    void RunTasks();
    void FlushDestroyed();
    void DispatchPointer(const PointerEvent& e);
    void Collect(std::vector<GameObject*>& out, bool includeInactive);
    struct Pending;

    Backends m_backends;
    std::unique_ptr<GameObject> m_persistentRoot;
    std::unique_ptr<GameObject> m_sceneRoot;
    std::vector<Body*> m_bodies;
    std::vector<GameObject*> m_pendingDestroy;
    std::vector<GameObject*> m_scratch;
    std::vector<Ref<GameObject>> m_scratchRefs;
    float m_fixedAccumulator = 0.0f;
    int m_targetFps = 30;
    bool m_paused = false;
    TaskId m_taskId = 0;
    std::function<void()> m_backHandler;
    std::function<void(bool)> m_textInputHandler;
    std::function<void(Rect)> m_textInputRectHandler;
    std::unique_ptr<Pending> m_pending;
    // The tile layers under everything else, in chunks kept while the camera scrolls.
    TileChunks m_tileChunks;

    static Engine* s_engine;  // owned by Start and Shutdown: the running engine
    friend struct EngineInputState;
};
