#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "app/Composition.h"
#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/sdl/SdlBackends.h"

namespace {
// Taps the title's start button through SDL's own event queue, then ends the loop once
// the town is reached (or after three seconds).
class WindowPlayer : public GameObject {
public:
    explicit WindowPlayer(std::string* reached) : GameObject("windowPlayer"), m_reached(reached) {}
    void Awake() override { DontDestroyOnLoad(); }
    void Update() override {
        ++m_frames;
        // The start button's centre (270, 645) of the 540 x 960 canvas.
        if (m_frames == 3) SdlBackends::PushFinger(PointerPhase::Down, 0.5f, 645.0f / 960.0f);
        if (m_frames == 4) SdlBackends::PushFinger(PointerPhase::Up, 0.5f, 645.0f / 960.0f);
        if (SceneManager::ActiveSceneName() == "Town1" || m_frames > 90) {
            *m_reached = SceneManager::ActiveSceneName();
            SdlBackends::RequestQuit();
        }
    }

private:
    std::string* m_reached;
    int m_frames = 0;
};
}  // namespace

// The windowed game on SDL's off-screen video driver: the window loop, SDL's finger
// events through the letterbox, the mixer (dummy device) and the boot into the town; on
// the default renderer and on the software one, which draws off-screen and copies the
// canvas into the window's pixels.
TEST(WindowScenario, AFingerOnStartInTheWindowLeadsIntoTown) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const char* renderer : {"", "software"}) {
        SCOPED_TRACE(renderer);
        setenv("SDL_RENDER_DRIVER", renderer, 1);
        Paths::SetAssetRoots({VORLANE_SOURCE_ASSETS, VORLANE_GENERATED_ASSETS});
        SettingsStore::SetCurrent(SettingsStore::OpenInMemory());
        ResetAllGameStatics();
        std::string reached;
        const int code = SdlBackends::RunWindow({}, [&] {
            ComposeGame();
            ASSERT_TRUE(SceneManager::LoadNow(FirstSceneName()));
            Engine::Spawn<WindowPlayer>(&reached);
        });
        ResetAllGameStatics();
        SettingsStore::CloseCurrent();
        EXPECT_EQ(code, 0);
        EXPECT_EQ(reached, "Town1");
    }
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}
