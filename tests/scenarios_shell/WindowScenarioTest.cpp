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
// Taps the title's start button through SDL's own event queue, then ends the loop a while
// after the town is reached (or after ten seconds).
class WindowPlayer : public GameObject {
public:
    WindowPlayer(std::string* reached, bool* shown)
        : GameObject("windowPlayer"), m_reached(reached), m_shown(shown) {}
    void Awake() override { DontDestroyOnLoad(); }
    void Update() override {
        ++m_frames;
        // The start button's centre (270, 645) of the 540 x 960 canvas.
        if (m_frames == 3) SdlBackends::PushFinger(PointerPhase::Down, 0.5f, 645.0f / 960.0f);
        if (m_frames == 4) SdlBackends::PushFinger(PointerPhase::Up, 0.5f, 645.0f / 960.0f);
        if (SceneManager::ActiveSceneName() == "Town1" && ++m_inTown > 20) {
            // The window shows what was drawn last, frame after frame, while the presents
            // put only what changed (the townsfolk moving) into it.
            *m_shown = (m_inTown == 21 || *m_shown) && SdlBackends::WindowShowsCanvas();
        }
        if (m_inTown > 60 || m_frames > 300) {
            *m_reached = SceneManager::ActiveSceneName();
            SdlBackends::RequestQuit();
        }
    }

private:
    std::string* m_reached;
    bool* m_shown;
    int m_frames = 0;
    int m_inTown = 0;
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
        bool shown = false;
        SdlBackends::WindowOptions window;
        window.width = 540;
        window.height = 960;
        const int code = SdlBackends::RunWindow(window, [&] {
            ComposeGame();
            ASSERT_TRUE(SceneManager::LoadNow(FirstSceneName()));
            Engine::Spawn<WindowPlayer>(&reached, &shown);
        });
        ResetAllGameStatics();
        SettingsStore::CloseCurrent();
        EXPECT_EQ(code, 0);
        EXPECT_EQ(reached, "Town1");
        if (std::string(renderer) == "software") {
            EXPECT_TRUE(shown);
        }
    }
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}
