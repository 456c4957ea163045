/*
 * Checks how game objects live and die: the order of their hooks, tasks that run on game time,
 * scene changes, cloning and pausing. Probe and PauseProbe record the calls the engine makes on
 * them, and the tests compare those records after a known number of frames. Spawning and loading
 * with LoadNow act at once, while Destroy, LoadScene and LoadSceneAsync finish in later frames, so
 * the number passed to Frames matters. One frame is 1/30 s.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/GameObject.h"

namespace {

// Records its hooks into a shared journal.
class Probe : public GameObject {
public:
    // The journal is borrowed and must outlive the probe. The test destroys its probes and runs a
    // frame before the vector goes out of scope.
    Probe(std::string name, std::vector<std::string>* journal) : GameObject(std::move(name)), log(journal) {}
    void Awake() override { log->push_back(Name() + ".Awake"); }
    void OnEnable() override { log->push_back(Name() + ".OnEnable"); }
    void Start() override { log->push_back(Name() + ".Start"); }
    // Updates are counted and not logged, so that the journal holds nothing but the one-time
    // hooks.
    void Update() override { ++updates; }
    void OnDisable() override { log->push_back(Name() + ".OnDisable"); }
    void OnDestroy() override { log->push_back(Name() + ".OnDestroy"); }
    std::vector<std::string>* log;
    int updates = 0;
};

}  // namespace

TEST_F(EngineTest, HooksRunInOrderAndDestroyIsDeferredButVisibleAtOnce) {
    std::vector<std::string> log;
    auto* a = Engine::Spawn<Probe>("a", &log);
    auto* b = a->AddChild<Probe>("b", &log);
    // Awake and OnEnable run inside Spawn and AddChild, before any frame. Start waits for the next
    // frame and runs for the parent before the child.
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "b.Start"}));
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(b->Path(), "a/b");

    Ref<GameObject> refB(b);
    log.clear();
    GameObject::Destroy(a);
    EXPECT_FALSE(refB);  // references read null from the call on
    EXPECT_TRUE(log.empty());
    // The hooks of a destroyed tree run in the next frame, children first, so a child can still
    // reach its parent in OnDestroy.
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b.OnDisable", "b.OnDestroy", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(Engine::Find("a"), nullptr);
}

TEST_F(EngineTest, TimedTasksRunOnGameTimeAndStopWithTheirObject) {
    auto* o = Engine::Spawn<GameObject>("o");
    int afterSeconds = 0, afterFrames = 0, every = 0;
    o->After(0.2f, [&] { ++afterSeconds; });
    o->AfterFrames(2, [&] { ++afterFrames; });
    // The first delay is 0, so this fires in frame 1 and then once a second. After 36 frames, 1.2
    // s, it has fired twice.
    o->Every(0.0f, 1.0f, [&] { ++every; });
    Frames(1);
    EXPECT_EQ(afterFrames, 0);
    EXPECT_EQ(every, 1);
    Frames(1);
    EXPECT_EQ(afterFrames, 1);
    Frames(3);  // 5 frames = 0.167 s
    EXPECT_EQ(afterSeconds, 0);
    Frames(1);  // 6 frames = 0.2 s
    EXPECT_EQ(afterSeconds, 1);
    Frames(30);
    EXPECT_EQ(every, 2);

    // Deactivating cancels; activating again does not bring them back.
    o->After(0.1f, [&] { ++afterSeconds; });
    o->SetActive(false);
    o->SetActive(true);
    // 60 frames are 2 s, long enough for both the 0.1 s task and the repeating one to fire if
    // either had survived.
    Frames(60);
    EXPECT_EQ(afterSeconds, 1);
    EXPECT_EQ(every, 2);

    auto* child = o->AddChild<GameObject>("c");
    child->After(0.1f, [&] { ++afterSeconds; });
    // Destroying the parent also cancels the tasks of its children, so the child's 0.1 s task does
    // not run in the 10 frames that follow.
    GameObject::Destroy(o);
    Frames(10);
    EXPECT_EQ(afterSeconds, 1);
}

TEST_F(EngineTest, PersistentObjectsSurviveSceneChangesAndTransformsCompose) {
    SceneManager::RegisterScene("A", [] { Engine::Spawn<GameObject>("inA"); });
    SceneManager::RegisterScene("B", [] {});
    ASSERT_TRUE(SceneManager::LoadNow("A"));
    auto* keep = Engine::Spawn<GameObject>("keep");
    keep->DontDestroyOnLoad();
    keep->SetLocalPosition({2, 3});
    keep->SetLocalScale({2, 2});
    auto* child = keep->AddChild<GameObject>("child");
    child->SetLocalPosition({1, 1});
    // The parent's scale applies to the child's offset before its position is added: 2 + 2 * 1 = 4
    // and 3 + 2 * 1 = 5.
    EXPECT_EQ(child->Position(), (Vec2{4, 5}));
    // Setting a world position goes the other way: (0 - 2) / 2 = -1 and (0 - 3) / 2 = -1.5.
    child->SetPosition({0, 0});
    EXPECT_EQ(child->LocalPosition(), (Vec2{-1, -1.5f}));

    SceneManager::LoadScene("B");
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    EXPECT_EQ(Engine::Find("inA"), nullptr);
    EXPECT_EQ(Engine::Find("keep"), keep);

    // An async load waits one more frame.
    SceneManager::LoadSceneAsync("A");
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
}

TEST_F(EngineTest, TemplatesAreCopiedWithTheirChildren) {
    auto* templ = Engine::Spawn<GameObject>("damage");
    templ->SetTag("Effect");
    templ->AddChild<GameObject>("digit")->SetLocalPosition({0.5f, 0});
    templ->SetActive(false);
    GameObject* copy = Engine::Clone(*templ);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Tag(), "Effect");
    // The copy takes over the inactive state of its template, so whoever clones one has to
    // activate the copy.
    EXPECT_FALSE(copy->ActiveSelf());
    ASSERT_NE(copy->FindChild("digit"), nullptr);
    EXPECT_EQ(copy->FindChild("digit")->LocalPosition(), (Vec2{0.5f, 0}));
}

namespace {
class PauseProbe : public GameObject {
public:
    PauseProbe() : GameObject("pauseProbe") {}
    void OnPause(bool paused) override { events.push_back(paused); }
    std::vector<bool> events;
};
}  // namespace

TEST_F(EngineTest, LosingFocusPausesTheGameAndShiftsTimersInsteadOfLosingThem) {
    auto* p = Engine::Spawn<PauseProbe>();
    int fired = 0;
    // 0.5 s are 15 frames: 10 before the pause and 5 after it. The 30 calls in between must not
    // count.
    p->After(0.5f, [&] { ++fired; });
    Frames(10);
    Engine::Get().SetPaused(true);
    Frames(30);  // no frame runs while paused
    EXPECT_EQ(fired, 0);
    Engine::Get().SetPaused(false);
    // OnPause arrives from SetPaused itself, since no frame has run since the game was resumed.
    EXPECT_EQ(p->events, (std::vector<bool>{true, false}));
    Frames(4);
    EXPECT_EQ(fired, 0);
    Frames(1);
    EXPECT_EQ(fired, 1);
}
