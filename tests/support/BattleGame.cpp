/*
 * Boots the game through GameDriver on an emptied data folder and the battle fixtures, then steers
 * it by stick and taps toward the state a test wants. The waiting methods look at the game, run
 * one frame and look again, counting 30 frames to the second, so their limits are in game time.
 * Save, Panel, Host and the sound queries read the game's global instances rather than m_driver,
 * so they describe whichever game is running now.
 */
#include "tests/support/BattleGame.h"

#include <stdexcept>

#include "app/GameDriver.h"
#include "engine/Engine.h"
#include "engine/UIText.h"
#include "engine/Widget.h"
#include "game/battle/BattlePanel.h"
#include "game/publisher/DesktopHost.h"
#include "game/publisher/PublisherInstall.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "game/shell/SoundManager.h"
#include "tests/support/ScenarioGame.h"

BattleGame::BattleGame(Options options) : m_options(std::move(options)) {
    std::filesystem::remove_all(m_options.dataDir);
    std::filesystem::create_directories(m_options.dataDir);
    Boot();
}

BattleGame::~BattleGame() = default;

void BattleGame::Reboot() {
    // With prepare dropped, Boot stores no new save, so the game reads what the previous run left
    // in the folder.
    m_options.prepare = nullptr;
    Boot();
}

void BattleGame::Boot() {
    // The running game ends before its folder is written to or a second driver exists, since both
    // games would share the same global instances. On the first boot the pointer is null and this
    // does nothing.
    m_driver.reset();
    if (m_options.prepare) GameDriver::StoreSave(m_options.dataDir.string(), m_options.prepare);
    GameDriver::Options o;
    o.dataDir = m_options.dataDir.string();
    o.assetsDir = ScenarioGame::Fixtures("battle").string();
    o.seed = m_options.seed;
    o.render = m_options.render;
    o.drawEachFrame = m_options.render;
    o.firstScene = "Load";
    m_driver = std::make_unique<GameDriver>(o);
    if (!m_driver->Ok()) throw std::runtime_error(m_driver->Error());
    Frames(10);
}

void BattleGame::Frames(int n) {
    m_driver->Frames(n);
}

bool BattleGame::Shown(const std::string& path) const {
    return m_driver->IsActive(path);
}

bool BattleGame::Tap(const std::string& path) {
    return m_driver->Tap(path);
}

void BattleGame::PressEscape() {
    m_driver->PressEscape();
}

std::string BattleGame::Text(const std::string& path) const {
    auto* t = dynamic_cast<UIText*>(m_driver->Find(path));
    return t ? t->GetText() : std::string{};
}

bool BattleGame::WaitForBattlePanel(float maxSeconds) {
    // 5 seconds make 150 looks. The look comes before the frame, so a panel that is already open
    // costs no frame.
    for (int i = 0; i < static_cast<int>(maxSeconds * 30); ++i) {
        if (Shown(std::string(kPanel) + "/battleStartButton")) return true;
        Frames(1);
    }
    return false;
}

bool BattleGame::WalkUntilBattle(Vec2 direction, float maxSeconds) {
    bool opened = false;
    for (int i = 0; i < static_cast<int>(maxSeconds * 30) && !opened; ++i) {
        // One frame at a time, so that the walk stops as soon as the flag rises.
        m_driver->Stick(direction, 1);
        opened = CommonCanvas::isSomeThingPanelOpen;
    }
    // The flag does not tell which panel opened. The wait confirms that it is the battle panel,
    // and gives false for another one.
    return opened && WaitForBattlePanel();
}

bool BattleGame::FightUntilResult(float maxSeconds) {
    // If the tap fails, the answer is false at once, with no waiting.
    return Tap(std::string(kPanel) + "/battleStartButton") && WaitForResult(maxSeconds);
}

bool BattleGame::WaitForResult(float maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 30); ++i) {
        // Either view ends the wait, so true says that the fight is over and not who won.
        if (Shown(std::string(kPanel) + "/battleWin") || Shown(std::string(kPanel) + "/battleLose"))
            return true;
        Frames(1);
    }
    return false;
}

std::string BattleGame::SceneName() const {
    return m_driver->SceneName();
}
SaveData& BattleGame::Save() const {
    return SaveData::Instance();
}
BattlePanel& BattleGame::Panel() const {
    // The result is dereferenced, so the battle panel must exist before this is called.
    return *PanelHost::Get<BattlePanel>();
}
DesktopHost& BattleGame::Host() const {
    return *InstalledDesktopHost();
}
int BattleGame::MusicNumber() const {
    SoundManager* s = SoundManager::Instance();
    // -1 means that there is no sound manager.
    return s ? s->MusicNumber() : -1;
}

bool BattleGame::EffectPlaying(int number) const {
    SoundManager* s = SoundManager::Instance();
    if (!s) return false;
    for (int ch = 0; ch < SoundManager::kEffectChannels; ++ch) {
        if (s->EffectOnChannel(ch) == number) return true;
    }
    return false;
}
