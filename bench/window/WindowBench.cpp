// Frame times of the game in its real window: the title's start tapped with a finger, the
// town standing, a walk up and down the first floor with the on-screen stick, and a long
// battle, at the game's own 30 frames a second. Every frame is timed from reading its
// events to its present into the window. Prints the median and the 95th percentile of
// each part.
//
// Needs a display: bench/window/window-bench runs it under Xvfb on the software renderer.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Composition.h"
#include "app/GameDriver.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/Widget.h"
#include "engine/sdl/SdlBackends.h"
#include "game/battle/BattleEnemy.h"
#include "game/battle/BattleHero.h"
#include "game/battle/BattlePanel.h"
#include "game/field/CharaStatus.h"
#include "game/field/GameMaster.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"

namespace {

struct Part {
    const char* name;
    std::vector<double> ms;
};

// Plays the path from inside the game, one step per frame, touching the window as a
// finger does (SDL's own finger events, through the letterbox).
class WindowPath : public GameObject {
public:
    explicit WindowPath(int frames) : GameObject("windowPath"), m_frames(frames) {}
    void Awake() override { DontDestroyOnLoad(); }

    void Update() override { Step(); }
    // The part being measured (-1: none).
    int Measuring() const { return m_measuring; }

private:
    enum class Phase { Title, Town, Floor, Walk, ToBattle, Fight, Done };

    static void Finger(PointerPhase phase, Vec2 canvas) {
        SdlBackends::PushFinger(phase, canvas.x / kCanvasWidth, canvas.y / kCanvasHeight);
    }
    static bool TapWidget(const char* path) {
        Widget* w = Engine::FindWidget(path);
        if (!w || !w->ActiveInHierarchy()) return false;
        const Rect r = w->ScreenRect();
        const Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        Finger(PointerPhase::Down, c);
        Finger(PointerPhase::Up, c);
        return true;
    }
    void Go(Phase p, int measuring) {
        m_phase = p;
        m_measuring = measuring;
        m_inPhase = 0;
    }
    // The finger held on the field, `dir` (y up) from where it went down.
    void Hold(Vec2 dir) {
        const Vec2 at{270, 620};
        if (!m_fingerDown) Finger(PointerPhase::Down, at);
        m_fingerDown = true;
        Finger(PointerPhase::Drag, {at.x + dir.x * 60.0f, at.y - dir.y * 60.0f});
    }
    void Lift() {
        if (m_fingerDown) Finger(PointerPhase::Up, {270, 620});
        m_fingerDown = false;
    }

    void Step() {
        ++m_inPhase;
        SaveData& save = SaveData::Instance();
        switch (m_phase) {
            case Phase::Title:
                if (m_inPhase == 5) TapWidget("TitleCanvas/startButton");
                if (SceneManager::ActiveSceneName() == "Town1" && m_inPhase > 40) Go(Phase::Town, 0);
                if (m_inPhase > 600) Fail("the title did not lead into the town");
                break;
            case Phase::Town:
                if (m_inPhase > m_frames) {
                    CommonCanvas::SetSceneData("Floor1");
                    GameMaster::s_StartPointNumber = 0;
                    SceneManager::LoadScene("Floor1");
                    Go(Phase::Floor, -1);
                }
                break;
            case Phase::Floor:
                if (m_inPhase > 10) Go(Phase::Walk, 1);
                break;
            case Phase::Walk:
                save.heroSaveData.battleLimit = 100.0f;
                // Up and down the corridor, turning every 150 frames.
                if (m_inPhase % 150 == 1) {
                    m_dir = Vec2{-m_dir.x, -m_dir.y};
                    Hold(m_dir);
                }
                if (m_inPhase > m_frames) Go(Phase::ToBattle, -1);
                break;
            case Phase::ToBattle: {
                BattlePanel* panel = PanelHost::Get<BattlePanel>();
                if (m_inPhase == 1) save.heroSaveData.battleLimit = 0.3f;
                if (m_inPhase % 150 == 1) {
                    m_dir = Vec2{-m_dir.x, -m_dir.y};
                    Hold(m_dir);
                }
                if (panel && panel->battleStartButton && panel->battleStartButton->ActiveInHierarchy()) {
                    Lift();
                    if (m_inPhase > 5 && !m_tapped) {
                        // Long and busy: many attacks on both sides, no one falls for a while.
                        panel->bHero->status->speed = 0.25f;
                        panel->bEnemy->status->speed = 0.2f;
                        panel->bHero->status->statusList[0] = panel->bHero->status->nowHp = 1000000000;
                        panel->bEnemy->status->statusList[0] = panel->bEnemy->status->nowHp = 1000000000;
                        m_tapped = TapWidget("CommonCanvas/battlePanel/battleStartButton");
                    }
                }
                if (panel && panel->isBattling) Go(Phase::Fight, 2);
                if (m_inPhase > 1800) Fail("no battle opened");
                break;
            }
            case Phase::Fight:
                if (m_inPhase > m_frames) Go(Phase::Done, -1);
                break;
            case Phase::Done:
                SdlBackends::RequestQuit();
                break;
        }
    }

    void Fail(const char* why) {
        std::fprintf(stderr, "window bench: %s\n", why);
        Go(Phase::Done, -1);
    }

    int m_frames;
    Phase m_phase = Phase::Title;
    int m_measuring = -1;
    int m_inPhase = 0;
    bool m_fingerDown = false;
    bool m_tapped = false;
    Vec2 m_dir{-0.3f, -1.0f};
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 450;
    if (argc > 1) frames = std::max(30, std::atoi(argv[1]));
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-window-bench.XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(pattern.data());
    const std::string data = (dir / "data").string();
    // A returning player: tutorials seen, everything on the first floor taken or met, so
    // no panel stops the walk.
    GameDriver::StoreSave(data, [](SaveData& s) {
        for (int& seen : s.tutorialBoolInt) seen = 1;
        for (int& taken : s.goldObjectList) taken = 1;
        for (int& taken : s.crystalObjectList) taken = 1;
        for (int& given : s.plusEndCountList) given = 1;
        s.heroSaveData.endCount = 1000;
    });
    Log::SetQuiet(true);
    Paths::SetAssetRoots({VORLANE_SOURCE_ASSETS, VORLANE_GENERATED_ASSETS});
    Paths::SetDataDir(data);
    std::string error;
    if (!SettingsStore::Open(Paths::DataDir(), &error)) {
        std::fprintf(stderr, "window bench: %s\n", error.c_str());
        return 1;
    }
    ResetAllGameStatics();
    std::vector<Part> parts = {{"town", {}}, {"walking field", {}}, {"battle", {}}};
    SdlBackends::WindowOptions w;
    w.muted = true;
    w.width = 540;
    w.height = 960;
    WindowPath* path = nullptr;
    w.frameTime = [&](double seconds) {
        // The frame just drawn belongs to the part its updates ran in.
        if (path && path->Measuring() >= 0)
            parts[static_cast<std::size_t>(path->Measuring())].ms.push_back(seconds * 1000.0);
    };
    const int code = SdlBackends::RunWindow(w, [&] {
        ComposeGame();
        SceneManager::LoadNow(FirstSceneName());
        path = Engine::Spawn<WindowPath>(frames);
    });
    path = nullptr;
    ResetAllGameStatics();
    SettingsStore::CloseCurrent();
    std::filesystem::remove_all(dir);
    if (code != 0) return code;
    const char* driver = getenv("SDL_RENDER_DRIVER");
    std::printf("real window 540 x 960, renderer %s, time per frame, events to present (ms):\n",
                driver ? driver : "default");
    bool all = true;
    for (const Part& p : parts) {
        all = all && !p.ms.empty();
        std::printf("  %-14s median %6.2f   p95 %6.2f   (%zu frames)\n", p.name, Percentile(p.ms, 0.5),
                    Percentile(p.ms, 0.95), p.ms.size());
    }
    return all ? 0 : 1;
}
