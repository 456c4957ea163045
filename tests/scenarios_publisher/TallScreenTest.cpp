// The canvas on tall screens: a 9:20 window shows the whole canvas across its width, and
// touches land where the canvas is drawn.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "app/Composition.h"
#include "engine/CanvasFit.h"
#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/sdl/SdlBackends.h"
#include "game/publisher/brelmoiphonex.h"

namespace {

TEST(TallScreen, TheCanvasSpansTheWidthOfATallScreenAndIsLetterboxedElsewhere) {
    brelmoiphonex::Install();
    struct Case {
        int w, h;
        CanvasFit::Placement expected;
    };
    for (const Case& c : {
             Case{450, 1000, {0, 100, 450, 800, 450.0f / 540}},     // 9:20
             Case{1080, 2400, {0, 240, 1080, 1920, 2.0f}},          // 9:20, a phone's pixels
             Case{540, 960, {0, 0, 540, 960, 1.0f}},                // the canvas itself
             Case{1920, 1080, {656, 0, 607, 1080, 1080.0f / 960}},  // landscape: letterboxed
             Case{500, 899, {0, 5, 500, 888, 500.0f / 540}},        // not quite 1.8: letterboxed
         }) {
        const CanvasFit::Placement p = CanvasFit::Place(c.w, c.h);
        EXPECT_EQ(p.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(p.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(p.h, c.expected.h) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(p.scale, c.expected.scale) << c.w << "x" << c.h;
    }
    EXPECT_FLOAT_EQ(brelmoiphonex::CanvasScale(450, 810), 450.0f / 540);  // exactly 1.8
    EXPECT_FLOAT_EQ(brelmoiphonex::CanvasScale(450, 809), 0.0f);
    // A rule that would push the canvas out of the window is held to the letterbox.
    CanvasFit::SetScaleRule([](int, int) { return 10.0f; });
    EXPECT_EQ(CanvasFit::Place(450, 1000).w, 450);
    CanvasFit::SetScaleRule({});
}

// Taps the title's start button through SDL's event queue at the point where the tall
// screen draws it, and ends the loop once the game has left the title.
class TallPlayer : public GameObject {
public:
    explicit TallPlayer(std::string* reached) : GameObject("tallPlayer"), m_reached(reached) {}
    void Awake() override { DontDestroyOnLoad(); }
    void Update() override {
        ++m_frames;
        // The start button's centre (270, 645) of the canvas, drawn at y 100 + 645 x 450/540.
        const float y = (100.0f + 645.0f * 450.0f / 540.0f) / 1000.0f;
        if (m_frames == 3) SdlBackends::PushFinger(PointerPhase::Down, 0.5f, y);
        if (m_frames == 4) SdlBackends::PushFinger(PointerPhase::Up, 0.5f, y);
        if (SceneManager::ActiveSceneName() == "Town1" || m_frames > 90) {
            *m_reached = SceneManager::ActiveSceneName();
            SdlBackends::RequestQuit();
        }
    }

private:
    std::string* m_reached;
    int m_frames = 0;
};

TEST(TallScreen, ATouchOnA9To20WindowLandsOnTheCanvas) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Paths::SetAssetRoots({VORLANE_SOURCE_ASSETS, VORLANE_GENERATED_ASSETS});
    SettingsStore::SetCurrent(SettingsStore::OpenInMemory());
    ResetAllGameStatics();
    std::string reached;
    SdlBackends::WindowOptions options;
    options.width = 450;
    options.height = 1000;
    options.muted = true;
    const int code = SdlBackends::RunWindow(options, [&] {
        ComposeGame();
        ASSERT_TRUE(SceneManager::LoadNow(FirstSceneName()));
        Engine::Spawn<TallPlayer>(&reached);
    });
    ResetAllGameStatics();
    SettingsStore::CloseCurrent();
    CanvasFit::SetScaleRule({});
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(reached, "Town1");
}

}  // namespace
