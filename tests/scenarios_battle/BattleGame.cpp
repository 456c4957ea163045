/*
 * Runs the real game without a window for battle tests, with Box2D physics and, on request, an
 * offscreen renderer. Boot tears down whatever ran before, resets static state and time, seeds the
 * dice, composes the game and loads its first scene. Tests then move time forward through Frames,
 * which the taps and waits here also use, and look widgets up by path. The engine, save and
 * settings store are process-wide, so one game can run at a time.
 */
#include "BattleGame.h"

#include <stdexcept>

#include "app/Composition.h"
#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/UIText.h"
#include "engine/Widget.h"
#include "engine/sdl/SdlBackends.h"
#include "game/battle/BattlePanel.h"
#include "game/publisher/DesktopHost.h"
#include "game/publisher/PublisherInstall.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/SaveData.h"
#include "game/shell/SoundManager.h"

BattleGame::BattleGame(Options options) : m_options(std::move(options)) {
    // Starts from an empty data directory; Reboot skips this step and so keeps the stored save.
    std::filesystem::remove_all(m_options.dataDir);
    std::filesystem::create_directories(m_options.dataDir);
    Boot();
}

BattleGame::~BattleGame() {
    if (Engine::Running()) Engine::Shutdown();
    SaveData::DropInstance();
    SettingsStore::CloseCurrent();
}

void BattleGame::Reboot() {
    // Dropped so that the second start reads what the game itself stored, not a save prepared
    // again.
    m_options.prepare = nullptr;
    Boot();
}

void BattleGame::Boot() {
    if (Engine::Running()) Engine::Shutdown();
    SaveData::DropInstance();
    SettingsStore::CloseCurrent();
    Paths::SetDataDir(m_options.dataDir);
    Paths::SetAssetRoots({VORLANE_BATTLE_FIXTURES, VORLANE_SOURCE_ASSETS, VORLANE_GENERATED_ASSETS});
    std::string error;
    if (!SettingsStore::Open(m_options.dataDir, &error)) throw std::runtime_error(error);
    // Statics outlive the engine, so values from an earlier game in this process would leak into
    // this one.
    ResetAllGameStatics();
    Time::Reset();
    Random::Seed(m_options.seed);
    Engine::Backends backends;
    backends.physics = SdlBackends::MakeBox2dPhysics();
    if (m_options.render) {
        backends.renderer = SdlBackends::MakeOffscreenRenderer(&error);
        if (!backends.renderer) throw std::runtime_error(error);
    }
    Engine::Start(std::move(backends));
    ComposeGame();
    // Runs after the game is composed and before the first scene loads, so that scene already
    // meets the prepared save.
    if (m_options.prepare) {
        SaveData& save = SaveData::Instance();
        m_options.prepare(save);
        save.Save();
    }
    if (!SceneManager::LoadNow("Load", &error)) throw std::runtime_error(error);
    Frames(10);
}

void BattleGame::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        // A fixed step: 30 frames are one second of game time, however long they take to run.
        Engine::Get().Frame(1.0f / 30.0f);
        if (m_options.render) Engine::Get().Render();
    }
}

bool BattleGame::Shown(const std::string& path) const {
    Widget* w = Engine::FindWidget(path);
    return w && w->ActiveInHierarchy();
}

bool BattleGame::Tap(const std::string& path) {
    Widget* w = Engine::FindWidget(path);
    if (!w || !w->ActiveInHierarchy()) return false;
    const Rect r = w->ScreenRect();
    PointerEvent e;
    e.position = {r.x + r.w / 2, r.y + r.h / 2};
    e.phase = PointerPhase::Down;
    Engine::Get().PushPointer(e);
    // Press and release get a frame each. True means the events were sent, not that a button
    // reacted.
    Frames(1);
    e.phase = PointerPhase::Up;
    Engine::Get().PushPointer(e);
    Frames(1);
    return true;
}

std::string BattleGame::Text(const std::string& path) const {
    auto* t = dynamic_cast<UIText*>(Engine::FindWidget(path));
    return t ? t->GetText() : std::string{};
}

bool BattleGame::WaitForBattlePanel(float maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 30); ++i) {
        if (Shown(std::string(kPanel) + "/battleStartButton")) return true;
        Frames(1);
    }
    return false;
}

bool BattleGame::WalkUntilBattle(Vec2 direction, float maxSeconds) {
    Engine::Get().SetStick(direction);
    bool opened = false;
    for (int i = 0; i < static_cast<int>(maxSeconds * 30) && !opened; ++i) {
        Frames(1);
        opened = CommonCanvas::isSomeThingPanelOpen;
    }
    // The stick is released even when no battle opened, so the hero does not walk on.
    Engine::Get().SetStick({0, 0});
    return opened && WaitForBattlePanel();
}

bool BattleGame::FightUntilResult(float maxSeconds) {
    if (!Tap(std::string(kPanel) + "/battleStartButton")) return false;
    for (int i = 0; i < static_cast<int>(maxSeconds * 30); ++i) {
        // Either outcome counts, so callers must check which panel is shown.
        if (Shown(std::string(kPanel) + "/battleWin") || Shown(std::string(kPanel) + "/battleLose")) return true;
        Frames(1);
    }
    return false;
}

std::string BattleGame::SceneName() const { return SceneManager::ActiveSceneName(); }
SaveData& BattleGame::Save() const { return SaveData::Instance(); }
BattlePanel& BattleGame::Panel() const {
    return *static_cast<BattlePanel*>(CommonCanvas::s_CommonCanvas->battlePanel);
}
DesktopHost& BattleGame::Host() const { return *InstalledDesktopHost(); }
int BattleGame::MusicNumber() const {
    SoundManager* s = SoundManager::Instance();
    return s ? s->MusicNumber() : -1;
}
