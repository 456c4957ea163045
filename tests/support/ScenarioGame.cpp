/*
 * Runs the game in a folder named after the test: the constructor empties it if asked, stores the
 * prepared save and boots, and the other methods drive and query that game. Reboot goes through
 * Boot alone, so it neither empties the folder nor applies prepare again. Frames pass at 30 to the
 * second.
 */
#include "tests/support/ScenarioGame.h"

#include <stdexcept>

#include "engine/UIButton.h"
#include "game/shell/SaveData.h"

ScenarioGame::ScenarioGame(Options options)
    : m_options(std::move(options)),
      m_dir(std::filesystem::path(VORLANE_BINARY_DIR) / "scenarios" / m_options.name) {
    // This comes before the removal: with an empty name m_dir would be the scenarios folder
    // itself, and the data of all the tests would go.
    if (m_options.name.empty()) throw std::invalid_argument("a scenario needs a name for its data folder");
    if (m_options.fresh) std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    // Stored after the folder is emptied, or it would be deleted, and before the boot that reads
    // it.
    if (m_options.prepare) GameDriver::StoreSave(m_dir.string(), m_options.prepare);
    Boot();
}

ScenarioGame::~ScenarioGame() = default;

std::filesystem::path ScenarioGame::Fixtures(const std::string& set) {
    return std::filesystem::path(VORLANE_FIXTURES) / set;
}

void ScenarioGame::Boot() {
    GameDriver::Options o;
    o.dataDir = m_dir.string();
    if (!m_options.fixtures.empty()) o.assetsDir = Fixtures(m_options.fixtures).string();
    o.seed = m_options.seed;
    o.render = m_options.render;
    o.firstScene = m_options.firstScene;
    o.server = m_options.server;
    m_driver = std::make_unique<GameDriver>(o);
    if (!m_driver->Ok()) throw std::runtime_error(m_driver->Error());
    m_driver->Frames(m_options.bootFrames);
}

void ScenarioGame::Reboot() {
    // Without this, Boot would build the second game while the first still lives, as the
    // assignment frees the old driver last.
    m_driver.reset();
    Boot();
}

SaveData& ScenarioGame::Save() const {
    return SaveData::Instance();
}

void ScenarioGame::Frames(int n) {
    m_driver->Frames(n);
}

bool ScenarioGame::Tap(const std::string& path) {
    // The answer is taken before the frame, which may hide the widget that was tapped.
    const bool ok = m_driver->Tap(path);
    m_driver->Frames(1);
    return ok;
}

void ScenarioGame::Escape() {
    m_driver->PressEscape();
    m_driver->Frames(1);
}

bool ScenarioGame::WaitUntil(const std::function<bool()>& done, float maxSeconds) {
    // Rounded to the nearest frame: 5 seconds give 150. The loop counts from 0 to 150 inclusive,
    // so even 0 seconds run one frame, and done is asked once more after the last.
    const int frames = static_cast<int>(maxSeconds * 30.0f + 0.5f);
    for (int i = 0; i <= frames; ++i) {
        if (done()) return true;
        m_driver->Frames(1);
    }
    return done();
}

bool ScenarioGame::WaitFor(const std::string& path, float maxSeconds) {
    return WaitUntil([&] { return m_driver->IsActive(path); }, maxSeconds);
}

bool ScenarioGame::Shown(const std::string& path) const {
    return m_driver->IsActive(path);
}

std::string ScenarioGame::Text(const std::string& path) const {
    return m_driver->Text(path);
}

bool ScenarioGame::Enabled(const std::string& path) const {
    // Null when the path leads to nothing or to a widget of another type, which counts as not
    // enabled.
    auto* b = Get<UIButton>(path);
    return b && b->interactable && m_driver->IsActive(path);
}
