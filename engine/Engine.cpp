/*
 * Runs the frame loop over a tree of objects held under two roots, one persistent and one for the
 * scene. Input is queued by the Push calls; Frame drains it, starts new objects, steps physics,
 * updates, runs tweens, tasks and main-thread jobs, then deletes what was destroyed. The object
 * passes work on a snapshot from Collect, so callbacks may add or mark objects meanwhile, and
 * entries are checked again before use. Render walks the same tree and leaves out what opaque
 * widgets hide.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Camera.h"
#include "engine/Fader.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/NullRenderer.h"
#include "engine/RunStatic.h"
#include "engine/SceneManager.h"
#include "engine/Sprites.h"
#include "engine/TileLayer.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/Widget.h"

// The input state of the current frame, read through engine/Input.h.
struct EngineInputState {
    bool touchHeld = false;
    Vec2 pointer;
    // A level rather than an event: SetStick writes it directly and it holds until the next call.
    Vec2 stick;
    float pinch = 0.0f;
    // Written on Down only, so it keeps its answer through the drag and after the release.
    bool overWidget = false;
    Ref<Widget> captured;  // the widget that took the pointer's Down
    bool capturedCancelled = false;
    Vec2 downPosition;
    // True from a Down that hit no widget until its Up. While it is false and no widget is
    // captured, drags and releases reach nobody.
    bool worldCapture = false;
    Ref<Widget> focused;
};
namespace {
EngineStatic<EngineInputState> g_input{"Engine::input"};
}

namespace Input {
bool TouchHeld() {
    return g_input->touchHeld;
}
Vec2 PointerPosition() {
    return g_input->pointer;
}
Vec2 Stick() {
    return g_input->stick;
}
float PinchDelta() {
    return g_input->pinch;
}
bool PointerOverWidget() {
    return g_input->overWidget;
}
}  // namespace Input

// All kinds of event share one queue to keep their order: a tap that focuses a field is handled
// before the text typed after it.
struct Engine::Pending {
    using Event = std::variant<PointerEvent, Key, std::string, float>;
    std::deque<Event> events;
    std::vector<std::pair<std::string, std::function<void(bool)>>> captures;
};

Engine* Engine::s_engine = nullptr;  // owned by Start and Shutdown

// The roots are marked so that Collect can walk through them without listing them as game objects.
Engine::Engine() : m_pending(std::make_unique<Pending>()) {
    m_persistentRoot = std::make_unique<GameObject>("(persistent)");
    m_persistentRoot->MarkRootForEngine();
    m_sceneRoot = std::make_unique<GameObject>("(scene)");
    m_sceneRoot->MarkRootForEngine();
}

Engine::~Engine() = default;

Engine& Engine::Get() {
    // Asking for the engine before Start creates one with the null backends, so the reference is
    // valid; a later Start replaces that engine.
    if (!s_engine) Start({});
    return *s_engine;
}

bool Engine::Running() {
    return s_engine != nullptr;
}

void Engine::Start(Backends backends) {
    if (s_engine) Shutdown();
    if (!backends.renderer) backends.renderer = std::make_unique<NullRenderer>();
    if (!backends.audio) backends.audio = MakeNullAudio();
    if (!backends.physics) backends.physics = MakeNullPhysics();
    // The engine's run starts clean: input, time, camera, tweens, fades, the scene, and the
    // pictures and clips loaded for the old backends (engine/RunStatic.h).
    RunStatics::ResetEngine();
    s_engine = new Engine();
    s_engine->m_backends = std::move(backends);
}

namespace {
// Runs the hooks children first, so a parent's OnDestroy comes after those of its whole subtree.
// Objects that never awoke get no hooks, and OnDisable is called only if the object was last told
// it was enabled.
void CallDestroyHooks(GameObject& obj) {
    for (std::size_t i = 0; i < obj.ChildCount(); ++i) CallDestroyHooks(*obj.Child(i));
    if (obj.awoken) {
        if (obj.enabledNotified) {
            obj.enabledNotified = false;
            obj.OnDisable();
        }
        obj.OnDestroy();
    }
}
}  // namespace

// The hooks run while `s_engine` is still set, so they can reach the engine through Get. The
// object trees go next, then the engine statics, and the engine with its backends last, so objects
// and statics are released while the backends still exist.
void Engine::Shutdown() {
    if (!s_engine) return;
    Engine* e = s_engine;
    for (GameObject* root : {e->m_sceneRoot.get(), e->m_persistentRoot.get()}) {
        for (std::size_t i = 0; i < root->ChildCount(); ++i) {
            GameObject* c = root->Child(i);
            if (!c->IsDestroyed()) c->MarkDestroyed();
            CallDestroyHooks(*c);
        }
    }
    // These pointers lead into the trees deleted next, so the list is emptied first.
    e->m_pendingDestroy.clear();
    e->m_sceneRoot.reset();
    e->m_persistentRoot.reset();
    RunStatics::ResetEngine();
    delete e;
    s_engine = nullptr;
}

// Lists the tree depth first, parents before children and siblings in order: A with child A1, then
// B, gives A, A1, B. A destroyed object hides its whole subtree, and so does an inactive one
// unless `includeInactive` is set.
void Engine::Collect(std::vector<GameObject*>& out, bool includeInactive) {
    out.clear();
    std::vector<GameObject*> stack;
    // The stack gives back its last entry first, so the persistent tree is listed before the
    // scene.
    for (GameObject* root : {m_sceneRoot.get(), m_persistentRoot.get()}) stack.push_back(root);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->IsDestroyed()) continue;
        if (!includeInactive && !o->ActiveSelf()) continue;
        if (!o->IsRootForEngine()) out.push_back(o);
        // Pushed in reverse so that the first child is popped first.
        for (std::size_t i = o->ChildCount(); i-- > 0;) stack.push_back(o->Child(i));
    }
}

// Calls `fn` on a snapshot: objects added by `fn` are not visited, and those it destroys before
// their turn are skipped.
void Engine::Walk(const std::function<void(GameObject&)>& fn, bool includeInactive) {
    std::vector<GameObject*> all;
    Collect(all, includeInactive);
    // Persistent objects first.
    std::stable_partition(all.begin(), all.end(), [](GameObject* o) { return o->Persistent(); });
    for (GameObject* o : all) {
        if (!o->IsDestroyed()) fn(*o);
    }
}

GameObject* Engine::Clone(const GameObject& templ, GameObject* parent) {
    // A template that yields no copy gives nullptr. Otherwise the parent owns the copy and the
    // caller gets a plain pointer.
    auto copy = templ.Instantiate();
    if (!copy) return nullptr;
    if (!parent) parent = &Get().SceneRoot();
    return parent->Attach(std::move(copy));
}

GameObject* Engine::Find(std::string_view name) {
    GameObject* found = nullptr;
    Get().Walk(
        [&](GameObject& o) {
            // Walk cannot stop early, so the first match is kept and the remaining visits do
            // nothing. Inactive objects are not found.
            if (!found && o.Name() == name) found = &o;
        },
        false);
    return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) {
    auto all = FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag, bool includeInactive) {
    std::vector<GameObject*> out;
    Get().Walk(
        [&](GameObject& o) {
            if (o.CompareTag(tag)) out.push_back(&o);
        },
        includeInactive);
    return out;
}

// The first path part names a direct child of a root and the rest is left to FindChild:
// "Menu/List/Item" looks for "List/Item" under "Menu". Persistent objects win over scene ones, and
// a match that is no widget lets the search go on.
Widget* Engine::FindWidget(std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view top = path.substr(0, slash);
    Engine& e = Get();
    for (GameObject* root : {e.m_persistentRoot.get(), e.m_sceneRoot.get()}) {
        for (std::size_t i = 0; i < root->ChildCount(); ++i) {
            GameObject* c = root->Child(i);
            if (c->IsDestroyed() || c->Name() != top) continue;
            GameObject* target = slash == std::string_view::npos ? c : c->FindChild(path.substr(slash + 1));
            if (auto* w = dynamic_cast<Widget*>(target)) return w;
        }
    }
    return nullptr;
}

void Engine::ClearScene() {
    GameObject& root = *m_sceneRoot;
    // ChildCount is read on each pass, so an object that a hook attaches to the root is marked and
    // gets its hooks too.
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        GameObject* c = root.Child(i);
        if (!c->IsDestroyed()) c->MarkDestroyed();
        CallDestroyHooks(*c);
    }
    // Scene objects waiting for FlushDestroyed are deleted below, so their pointers must leave the
    // queue first.
    std::erase_if(m_pendingDestroy, [&](GameObject* o) { return o->IsChildOf(&root); });
    while (root.ChildCount() > 0) {
        std::unique_ptr<GameObject> holder;
        // `holder` takes ownership of the detached child and deletes it at the end of each pass.
        root.DetachChildForEngine(root.Child(root.ChildCount() - 1), &holder);
    }
    if (g_input->focused && !g_input->focused->Persistent()) g_input->focused.Reset();
}

void Engine::RegisterBody(Body* body) {
    m_bodies.push_back(body);
}
void Engine::UnregisterBody(Body* body) {
    std::erase(m_bodies, body);
}

void Engine::QueueDestroy(GameObject* obj) {
    // Only an object with a parent is queued, because FlushDestroyed deletes by detaching it from
    // that parent.
    if (obj->Parent()) m_pendingDestroy.push_back(obj);
}

void Engine::FlushDestroyed() {
    // Hooks may destroy more objects, which land in the emptied queue and go in the next round.
    // After 8 rounds the rest waits for the next flush, so hooks that keep destroying cannot hang
    // the frame.
    for (int guard = 0; guard < 8 && !m_pendingDestroy.empty(); ++guard) {
        std::vector<GameObject*> batch;
        batch.swap(m_pendingDestroy);
        // An object whose ancestor is also going is deleted with it.
        std::vector<GameObject*> tops;
        for (GameObject* o : batch) {
            bool underDestroyed = false;
            for (GameObject* p = o->Parent(); p; p = p->Parent()) {
                if (p->IsDestroyed()) underDestroyed = true;
            }
            if (!underDestroyed && std::find(tops.begin(), tops.end(), o) == tops.end()) tops.push_back(o);
        }
        // All hooks run before the first deletion, so objects of one batch can still reach each
        // other in OnDestroy.
        for (GameObject* o : tops) CallDestroyHooks(*o);
        for (GameObject* o : tops) {
            std::unique_ptr<GameObject> holder;
            if (o->Parent()) o->Parent()->DetachChildForEngine(o, &holder);
        }
    }
}

// One physics step: objects are copied to bodies, FixedUpdate runs, the world steps, dynamic
// bodies are copied back to their objects and the contacts are reported last, when positions are
// up to date.
void Engine::FixedStep() {
    // Bodies follow their objects (game code moves them), and are off while inactive.
    for (Body* b : m_bodies) {
        GameObject* owner = b->Owner();
        const bool want = b->wantEnabled && owner->ActiveInHierarchy();
        if (want != b->Enabled()) b->SetEnabled(want);
        const Vec2 p = owner->Position();
        // Only a move made since the last sync is pushed; otherwise the body keeps the position
        // the simulation gave it.
        if (!(p == b->syncedPosition)) {
            b->SetPosition(p);
            b->syncedPosition = p;
        }
    }
    Collect(m_scratch, false);
    for (GameObject* o : m_scratch) {
        if (!o->IsDestroyed() && o->ActiveInHierarchy() && o->started) o->FixedUpdate();
    }
    m_backends.physics->Step(Time::kFixedDeltaTime);
    for (Body* b : m_bodies) {
        if (b->Def().type != BodyType::Dynamic || !b->Enabled()) continue;
        const Vec2 p = b->Position();
        b->Owner()->SetPosition(p);
        // Reads the position back from the owner instead of keeping `p`, so that a value altered
        // on its way through the object does not look like a move in the next step.
        b->syncedPosition = b->Owner()->Position();
    }
    for (const Contact& c : m_backends.physics->TakeContacts()) {
        // Any callback may destroy either object, so both are held as Refs and tested again before
        // the second call.
        Ref<GameObject> a(c.a), b(c.b);
        if (!a || !b) continue;
        switch (c.kind) {
            case Contact::Kind::TriggerEnter:
                // Enter is kept from an inactive object, while the exit below is delivered
                // regardless of activity.
                if (a->ActiveInHierarchy()) a->OnTriggerEnter(*b.Get());
                if (a && b && b->ActiveInHierarchy()) b->OnTriggerEnter(*a.Get());
                break;
            case Contact::Kind::TriggerExit:
                a->OnTriggerExit(*b.Get());
                if (a && b) b->OnTriggerExit(*a.Get());
                break;
            case Contact::Kind::CollisionEnter:
                a->OnCollisionEnter(*b.Get());
                if (a && b) b->OnCollisionEnter(*a.Get());
                break;
        }
    }
}

// Runs due tasks object by object. The due ids are gathered first and each is looked up again
// before its call, because a task may add or cancel tasks, which changes the list, or destroy or
// deactivate its own object.
void Engine::RunTasks() {
    Collect(m_scratch, false);
    // The small margin lets a task run on time when rounding leaves the clock just short of its
    // due time.
    const double now = Time::Now() + 1e-6;
    const double frame = static_cast<double>(Time::FrameCount());
    for (GameObject* o : m_scratch) {
        if (o->IsDestroyed() || o->TasksForEngine().empty() || !o->ActiveInHierarchy()) continue;
        std::vector<TaskId> due;
        for (const auto& t : o->TasksForEngine()) {
            if ((t.byFrames ? t.due <= frame : t.due <= now)) due.push_back(t.id);
        }
        for (TaskId id : due) {
            if (o->IsDestroyed() || !o->ActiveInHierarchy()) break;
            auto& tasks = o->TasksForEngine();
            auto it = std::find_if(tasks.begin(), tasks.end(),
                                   [&](const GameObject::Task& t) { return t.id == id; });
            if (it == tasks.end()) continue;
            std::function<void()> fn;
            if (it->interval > 0) {
                it->due += it->interval;
                // For a timed task with interval 0.5 due at 1.0, a call at 1.1 moves it to 1.5. A
                // call at 2.2 finds 1.5 already past and moves it to 2.7, so the missed runs are
                // dropped.
                if (it->due <= now) it->due = Time::Now() + it->interval;  // no catch-up bursts
                // Copied, since the task must stay in the list for its next run and may cancel
                // itself during this one.
                fn = it->fn;
            } else {
                // A one-shot task leaves the list before it is called, so it can schedule a new
                // one without disturbing `it`.
                fn = std::move(it->fn);
                tasks.erase(it);
            }
            if (fn) fn();
        }
    }
}

// Advances the game by `dt` seconds without drawing, apart from requested captures. The order
// matters: input comes before updates, LateUpdate before the camera follows, and deletion after
// all callbacks that may still hold the objects.
void Engine::Frame(float dt) {
    // Returning here leaves events and captures queued, so they are handled in the first frame
    // after the pause.
    if (m_paused) return;
    Time::Advance(dt);
    // Cleared before the events are read, so pinch deltas of 3 and -1 in one frame add up to 2 and
    // a frame without any reads 0.
    g_input->pinch = 0.0f;

    // Input.
    while (!m_pending->events.empty()) {
        // The event leaves the queue before its handler runs; anything the handler pushes is
        // handled later in this same loop.
        auto ev = std::move(m_pending->events.front());
        m_pending->events.pop_front();
        if (auto* p = std::get_if<PointerEvent>(&ev)) {
            DispatchPointer(*p);
        } else if (auto* k = std::get_if<Key>(&ev)) {
            // Escape goes to the back handler alone; a focused widget does not see it.
            if (*k == Key::Escape) {
                if (m_backHandler) m_backHandler();
            } else if (Widget* f = g_input->focused.Get()) {
                f->OnKey(*k);
            }
        } else if (auto* s = std::get_if<std::string>(&ev)) {
            if (Widget* f = g_input->focused.Get()) f->OnTextInput(*s);
        } else if (auto* pinch = std::get_if<float>(&ev)) {
            g_input->pinch += *pinch;
        }
    }

    // Start runs before an object's first frame.
    Collect(m_scratch, false);
    for (GameObject* o : m_scratch) {
        if (!o->started && o->awoken && !o->IsDestroyed() && o->ActiveInHierarchy()) {
            // Set before the call so that Start cannot run twice. An object created inside a Start
            // is not in this list: it starts next frame, and the passes below skip it until then.
            o->started = true;
            o->Start();
        }
    }

    m_fixedAccumulator += dt;
    int steps = 0;
    // Time worth 2.5 steps runs 2 and carries half a step over. The margin keeps rounding from
    // delaying a step that is due.
    while (m_fixedAccumulator >= Time::kFixedDeltaTime - 1e-6f && steps < 8) {
        m_fixedAccumulator -= Time::kFixedDeltaTime;
        FixedStep();
        ++steps;
    }
    // After 8 steps the remaining time is dropped, so a long stall slows the game instead of
    // causing ever longer frames.
    if (steps == 8) m_fixedAccumulator = 0.0f;

    Collect(m_scratch, false);
    for (GameObject* o : m_scratch) {
        if (o->started && !o->IsDestroyed() && o->ActiveInHierarchy()) o->Update();
    }
    // A second loop over the same list, so every Update of the frame is done before the first
    // LateUpdate.
    for (GameObject* o : m_scratch) {
        if (o->started && !o->IsDestroyed() && o->ActiveInHierarchy()) o->LateUpdate();
    }
    Camera::Main().UpdateFollow();
    Tween::UpdateAll(dt);
    Fader::Update(dt);
    RunTasks();
    MainThreadQueue::Instance().Drain();
    m_backends.audio->Tick(Time::Now());
    // Flushed before the scene change, so the outgoing scene holds no objects already due to go,
    // and again after it for what the change destroyed.
    FlushDestroyed();
    SceneManager::ProcessPending();
    FlushDestroyed();
    if (!m_pending->captures.empty()) {
        // Taken out of the queue first, so a capture requested from a `done` callback waits for
        // the next frame.
        auto captures = std::move(m_pending->captures);
        m_pending->captures.clear();
        for (auto& [file, done] : captures) {
            const bool ok = CaptureScreen(file);
            if (done) done(ok);
        }
    }
}

void Engine::CaptureScreenAtEndOfFrame(std::string file, std::function<void(bool written)> done) {
    m_pending->captures.emplace_back(std::move(file), std::move(done));
}

// Setting the current state again does nothing, so OnPause arrives once per change. Inactive
// objects are told too, as long as they have awoken.
void Engine::SetPaused(bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    Collect(m_scratch, true);
    std::vector<GameObject*> all = m_scratch;
    for (GameObject* o : all) {
        if (!o->IsDestroyed() && o->awoken) o->OnPause(paused);
    }
}

// --- input dispatch ---------------------------------------------------------------

namespace {
// Finds the topmost widgets, searching through plain objects but not inside a widget. Inactive and
// destroyed branches are left out.
void CollectCanvases(GameObject& root, std::vector<Widget*>& out) {
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        GameObject* c = root.Child(i);
        if (c->IsDestroyed() || !c->ActiveSelf()) continue;
        if (auto* w = dynamic_cast<Widget*>(c)) {
            out.push_back(w);
        } else {
            CollectCanvases(*c, out);
        }
    }
}

// Returns the frontmost widget under `p`. Children are tried last to first, the reverse of drawing
// order, and before their parent. A widget that is no raycast target can still be hit through its
// children, even outside its own rectangle unless it clips them.
Widget* HitTest(Widget& w, Vec2 p) {
    if (w.IsDestroyed() || !w.ActiveSelf()) return nullptr;
    const Rect r = w.ScreenRect();
    if (w.ClipsChildren() && !r.Contains(p)) return nullptr;
    for (std::size_t i = w.ChildCount(); i-- > 0;) {
        if (auto* cw = dynamic_cast<Widget*>(w.Child(i))) {
            if (Widget* hit = HitTest(*cw, p)) return hit;
        }
    }
    if (w.raycastTarget && r.Contains(p)) return &w;
    return nullptr;
}
}  // namespace

static std::vector<Widget*> SortedCanvases(GameObject& persistent, GameObject& scene) {
    std::vector<Widget*> canvases;
    CollectCanvases(persistent, canvases);
    CollectCanvases(scene, canvases);
    // The stable sort keeps persistent canvases before scene ones of the same order, so the
    // scene's are drawn over them and hit first.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Widget* a, Widget* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

void Engine::FocusWidget(Widget* w) {
    Widget* old = g_input->focused.Get();
    if (old == w) return;
    // The new focus is stored before the old widget is told, so its OnFocusLost already sees the
    // new state.
    g_input->focused = w;
    if (old) old->OnFocusLost();
    if (w && m_textInputRectHandler) m_textInputRectHandler(w->ScreenRect());
    // Told true again when focus moves straight from one widget to another; false comes only when
    // nothing is focused.
    if (m_textInputHandler) m_textInputHandler(w != nullptr);
}

Widget* Engine::FocusedWidget() const {
    return g_input->focused.Get();
}

// Routes one gesture by where its Down landed. A widget that accepts it gets the drags and the
// release; a Down on no widget sends the whole gesture to world listeners, even when it later
// passes over widgets.
void Engine::DispatchPointer(const PointerEvent& e) {
    g_input->pointer = e.position;
    switch (e.phase) {
        case PointerPhase::Down: {
            g_input->touchHeld = true;
            g_input->downPosition = e.position;
            g_input->captured.Reset();
            g_input->capturedCancelled = false;
            g_input->worldCapture = false;
            Widget* hit = nullptr;
            auto canvases = SortedCanvases(*m_persistentRoot, *m_sceneRoot);
            for (auto it = canvases.rbegin(); it != canvases.rend() && !hit; ++it) {
                hit = HitTest(**it, e.position);
            }
            if (g_input->focused && g_input->focused.Get() != hit) FocusWidget(nullptr);
            g_input->overWidget = hit != nullptr;
            if (hit) {
                // A widget that declines the press still blocks it from the world: nothing is
                // captured and the rest of the gesture is ignored.
                if (hit->OnPointerDown(e)) g_input->captured = hit;
                return;
            }
            g_input->worldCapture = true;
            break;
        }
        case PointerPhase::Drag: {
            if (Widget* w = g_input->captured.Get()) {
                // Measured from the Down in canvas pixels: (8, 8) is about 11.3 and stays with the
                // item, (9, 9) is about 12.7 and goes to the list.
                if (!g_input->capturedCancelled && (e.position - g_input->downPosition).Length() > 12.0f) {
                    // A drag that starts on an item of a scrolling list scrolls the list.
                    for (Widget* p = w->ParentWidget(); p; p = p->ParentWidget()) {
                        if (p->ClipsChildren() && p != w) {
                            // The item loses the capture to the list, so its release and click do
                            // not follow this cancel.
                            w->OnPointerCancel();
                            g_input->captured = p;
                            w = p;
                            break;
                        }
                    }
                }
                w->OnDrag(e);
                return;
            }
            if (!g_input->worldCapture) return;
            break;
        }
        case PointerPhase::Up: {
            g_input->touchHeld = false;
            if (Widget* w = g_input->captured.Get()) {
                g_input->captured.Reset();
                // OnPointerUp may destroy or hide the widget, so the click goes through a Ref and
                // needs it still alive, active and under the release point.
                Ref<Widget> ref(w);
                w->OnPointerUp(e);
                if (ref && !g_input->capturedCancelled && ref->ActiveInHierarchy() &&
                    ref->ScreenRect().Contains(e.position)) {
                    ref->OnClick();
                }
                return;
            }
            if (!g_input->worldCapture) return;
            g_input->worldCapture = false;
            break;
        }
    }
    Collect(m_scratch, false);
    // Picked out before the first call, since a handler may change the tree; those destroyed
    // meanwhile are skipped.
    std::vector<GameObject*> listeners;
    for (GameObject* o : m_scratch) {
        if (o->ReceivesWorldPointer() && o->ActiveInHierarchy()) listeners.push_back(o);
    }
    for (GameObject* o : listeners) {
        if (!o->IsDestroyed()) o->OnWorldPointer(e);
    }
}

void Engine::PushPointer(const PointerEvent& e) {
    m_pending->events.emplace_back(e);
}
void Engine::PushKey(Key key) {
    m_pending->events.emplace_back(key);
}
void Engine::PushText(const std::string& utf8) {
    m_pending->events.emplace_back(utf8);
}
void Engine::SetStick(Vec2 direction) {
    g_input->stick = direction;
}
void Engine::PushPinch(float distanceDelta) {
    m_pending->events.emplace_back(distanceDelta);
}

// --- drawing ----------------------------------------------------------------------

namespace {
// A rectangle of whole canvas pixels, [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect Intersect(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    bool Contains(const PixelRect& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
};

constexpr PixelRect kCanvasPixels{0, 0, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight)};

// The pixels a fill or a copy into `r` writes (the renderers round each edge down).
PixelRect Filled(Rect r) {
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
            static_cast<int>(std::floor(r.x + r.w)), static_cast<int>(std::floor(r.y + r.h))};
}

// Every pixel that drawing inside `r` may touch.
PixelRect Touched(Rect r) {
    if (r.w <= 0 || r.h <= 0) return {};
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
            static_cast<int>(std::ceil(r.x + r.w)), static_cast<int>(std::ceil(r.y + r.h))};
}

// True when the opaque rectangles together cover `q`.
bool Covered(PixelRect q, const std::vector<PixelRect>& opaque, std::size_t from = 0) {
    for (std::size_t i = from; i < opaque.size(); ++i) {
        const PixelRect& o = opaque[i];
        const PixelRect in = q.Intersect(o);
        if (in.Empty()) continue;
        if (o.Contains(q)) return true;
        // What `o` leaves of q: the bands above and below it, and left and right of it.
        const PixelRect rest[4] = {{q.x0, q.y0, q.x1, in.y0},
                                   {q.x0, in.y1, q.x1, q.y1},
                                   {q.x0, in.y0, in.x0, in.y1},
                                   {in.x1, in.y0, q.x1, in.y1}};
        for (const PixelRect& piece : rest) {
            if (!piece.Empty() && !Covered(piece, opaque, i + 1)) return false;
        }
        return true;
    }
    return false;
}

// One widget in drawing order, with the clip of the nearest list around it.
struct WidgetDraw {
    Widget* widget;
    const Widget* clipOwner;
    PixelRect clip;
};

// Appends a widget before its children, which is drawing order. A clipping widget keeps the clip
// it was given; only its children get the narrower one.
void Flatten(Widget& w, const Widget* clipOwner, PixelRect clip, std::vector<WidgetDraw>& out) {
    out.push_back({&w, clipOwner, clip});
    if (w.ClipsChildren()) {
        clipOwner = &w;
        clip = clip.Intersect(Filled(w.ScreenRect()));
    }
    for (std::size_t i = 0; i < w.ChildCount(); ++i) {
        auto* c = dynamic_cast<Widget*>(w.Child(i));
        if (c && c->ActiveSelf() && !c->IsDestroyed()) Flatten(*c, clipOwner, clip, out);
    }
}
}  // namespace

void Engine::Render() {
    Renderer& r = *m_backends.renderer;

    // The widgets in drawing order, and which of them opaque widgets drawn later hide.
    std::vector<WidgetDraw> widgets;
    for (Widget* c : SortedCanvases(*m_persistentRoot, *m_sceneRoot)) {
        if (c->ActiveInHierarchy()) Flatten(*c, nullptr, kCanvasPixels, widgets);
    }
    const Color fade = Fader::CurrentColor();
    std::vector<PixelRect> opaque;
    // A full fade covers the canvas, so all widgets and the world count as hidden and only the
    // fade is drawn.
    if (fade.a == 255) opaque.push_back(kCanvasPixels);
    std::vector<bool> hidden(widgets.size(), false);
    // Goes from front to back, so `opaque` holds only areas drawn later than the widget being
    // tested. Its own opaque area is added after its test.
    for (std::size_t i = widgets.size(); i-- > 0;) {
        Widget& w = *widgets[i].widget;
        const PixelRect drawn = Touched(w.DrawnArea(r)).Intersect(widgets[i].clip);
        hidden[i] = drawn.Empty() || Covered(drawn, opaque);
        if (hidden[i]) continue;
        const Rect o = w.OpaqueArea(r);
        if (o.w <= 0 || o.h <= 0) continue;
        const PixelRect px = Filled(o).Intersect(widgets[i].clip);
        if (!px.Empty()) opaque.push_back(px);
    }
    // The world shows only where no opaque widget covers it.
    const bool worldHidden = Covered(kCanvasPixels, opaque);

    std::vector<GameObject*> world;
    if (!worldHidden) {
        Collect(m_scratch, false);
        for (GameObject* o : m_scratch) {
            if (!dynamic_cast<Widget*>(o) && o->ActiveInHierarchy()) world.push_back(o);
        }
        // Objects with the same sortingOrder keep the order of the tree.
        std::stable_sort(world.begin(), world.end(),
                         [](GameObject* a, GameObject* b) { return a->sortingOrder < b->sortingOrder; });
    }
    // The tile layers at the bottom are drawn from cached chunks (see TileChunks).
    std::size_t first = 0;
    std::vector<const TileLayer*> layers;
    std::uint64_t key = 1469598103934665603ull;
    // Folds the bits of each value into the key, so a layer that moves, fades or changes order, or
    // a new tile generation, gives a different key.
    auto mix = [&key](double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof(bits));
        key = (key ^ bits) * 1099511628211ull;
    };
    while (first < world.size()) {
        auto* layer = dynamic_cast<TileLayer*>(world[first]);
        // Only the unbroken run of layers at the bottom goes to the chunks. A layer above some
        // other object is drawn in its turn with the rest, or the order would be lost.
        if (!layer) break;
        layers.push_back(layer);
        mix(layer->Position().x);
        mix(layer->Position().y);
        mix(layer->opacity);
        mix(static_cast<double>(layer->sortingOrder));
        ++first;
    }
    mix(static_cast<double>(TileLayer::Generation()));
    // The chunks (or the widgets over a hidden world) cover the whole canvas, so the
    // canvas is only cleared without them.
    const Camera& cam = Camera::Main();
    r.BeginFrame(!layers.empty() || worldHidden ? Color::Clear() : cam.background);
    if (!layers.empty() && !m_tileChunks.Draw(r, layers, cam, key)) {
        // No off-screen pictures: every cell over a cleared canvas.
        first = 0;
        r.FillRect({0, 0, kCanvasWidth, kCanvasHeight}, cam.background);
    }
    for (std::size_t i = first; i < world.size(); ++i) world[i]->Draw(r);

    const Widget* clipOwner = nullptr;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if (hidden[i]) continue;
        const WidgetDraw& d = widgets[i];
        // The clip is set only when the owner changes from one visible widget to the next, so
        // items of one list share a single SetClip.
        if (d.clipOwner != clipOwner) {
            clipOwner = d.clipOwner;
            if (clipOwner) {
                r.SetClip({static_cast<float>(d.clip.x0), static_cast<float>(d.clip.y0),
                           static_cast<float>(d.clip.x1 - d.clip.x0),
                           static_cast<float>(d.clip.y1 - d.clip.y0)});
            } else {
                r.ClearClip();
            }
        }
        d.widget->DrawWidget(r);
    }
    if (clipOwner) r.ClearClip();
    if (fade.a > 0) r.FillRect({0, 0, kCanvasWidth, kCanvasHeight}, fade);
    r.EndFrame();
}

// Draws a fresh frame first, so the picture shows the current state even if Render was not called
// this frame.
bool Engine::CaptureScreen(const std::string& file) {
    Render();
    return m_backends.renderer->CaptureFrame(file);
}

namespace {
// Writes one line per active widget, indented two spaces per level, so a grandchild of a canvas
// starts after 4 spaces. An inactive widget leaves out its whole subtree.
void DumpWidget(Widget& w, int depth, std::string& out) {
    if (!w.ActiveSelf() || w.IsDestroyed()) return;
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += w.Name();
    const std::string d = w.Describe();
    if (!d.empty()) {
        out += ' ';
        out += d;
    }
    out += '\n';
    for (std::size_t i = 0; i < w.ChildCount(); ++i) {
        if (auto* c = dynamic_cast<Widget*>(w.Child(i))) DumpWidget(*c, depth + 1, out);
    }
}
}  // namespace

std::string Engine::DumpWidgetTree() {
    std::string out;
    for (Widget* c : SortedCanvases(*m_persistentRoot, *m_sceneRoot)) DumpWidget(*c, 0, out);
    return out;
}
