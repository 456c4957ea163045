// What a frame draws: tile layers from chunks that scrolling reuses (the same pixels as
// the cells drawn one by one), nothing that opaque widgets hide, and the software
// renderer's own see-through fills.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/NullRenderer.h"
#include "engine/SpriteObject.h"
#include "engine/TileLayer.h"
#include "engine/UIScrollList.h"
#include "engine/UIText.h"
#include "engine/sdl/SdlBackends.h"

namespace {

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Two layers of plain cells (no tileset picture): a full ground and a sparse see-through
// layer over it, so the cells' one-pixel overlap and the layers' order both show.
void SpawnMap() {
    const int w = 30, h = 40;
    std::vector<std::uint32_t> ground, top;
    for (int i = 0; i < w * h; ++i) {
        ground.push_back(1 + static_cast<std::uint32_t>(i * 7 % 11));
        top.push_back(i % 5 == 0 ? 3 + static_cast<std::uint32_t>(i % 3) : 0);
    }
    TileLayer::Tileset set;
    set.tileCount = 16;
    Engine::Spawn<TileLayer>("ground", w, h, ground, std::vector<TileLayer::Tileset>{set});
    auto* over = Engine::Spawn<TileLayer>("over", w, h, top, std::vector<TileLayer::Tileset>{set});
    over->opacity = 0.6f;
    over->sortingOrder = 1;
}

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-drawing.XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override {
        Engine::Shutdown();
        std::filesystem::remove_all(dir);
    }
    void StartSoftware() {
        std::string error;
        Engine::Backends b;
        b.renderer = SdlBackends::MakeOffscreenRenderer(&error);
        ASSERT_TRUE(b.renderer) << error;
        Engine::Start(std::move(b));
    }
    // The frame as the engine draws it, and the same layers drawn cell by cell over the
    // cleared canvas.
    void ExpectChunksMatchCells(const std::string& label) {
        Renderer& r = Engine::Get().GetRenderer();
        Engine::Get().Render();
        ASSERT_TRUE(r.CaptureFrame((dir / "chunks.png").string()));
        r.BeginFrame(Camera::Main().background);
        for (const char* name : {"ground", "over"}) dynamic_cast<TileLayer*>(Engine::Find(name))->Draw(r);
        r.EndFrame();
        ASSERT_TRUE(r.CaptureFrame((dir / "cells.png").string()));
        EXPECT_TRUE(ReadFile(dir / "chunks.png") == ReadFile(dir / "cells.png")) << label;
    }
    // `paint` on the canvas, which blends itself, and into an off-screen picture, where SDL
    // blends, copied onto the canvas: both must end with the same pixels.
    void ExpectCanvasBlendsAsPicture(const std::function<void()>& paint) {
        Renderer& r = Engine::Get().GetRenderer();
        const Rect full{0, 0, kCanvasWidth, kCanvasHeight};
        r.BeginFrame(Color::Black());
        paint();
        r.EndFrame();
        ASSERT_TRUE(r.CaptureFrame((dir / "canvas.png").string()));
        const TextureId picture =
            r.CreateTarget(static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight), true);
        ASSERT_NE(picture, 0);
        r.SetTarget(picture);
        paint();
        r.SetTarget(0);
        r.BeginFrame(Color::Black());
        r.DrawTexture(picture, full, full, Color::White(), false);
        r.EndFrame();
        ASSERT_TRUE(r.CaptureFrame((dir / "picture.png").string()));
        EXPECT_TRUE(ReadFile(dir / "canvas.png") == ReadFile(dir / "picture.png"));
    }
    std::filesystem::path dir;
};

TEST_F(DrawingTest, ChunksGiveTheSamePixelsAsCellsWhileScrollingAndZooming) {
    StartSoftware();
    SpawnMap();
    Camera& cam = Camera::Main();
    // The field's scale (120 pixels a cell), the map view's (32) and one between.
    for (float size : {4.0f, 15.0f, 4.37f}) {
        cam.orthographicSize = size;
        cam.position = {9.3f, 21.7f};
        for (int step = 0; step < 12; ++step) {
            // A walk of uneven steps, through chunk edges, both ways.
            cam.position += Vec2{step < 6 ? 0.37f : -0.61f, step % 2 ? 0.83f : -0.29f};
            ExpectChunksMatchCells("size " + std::to_string(size) + ", step " + std::to_string(step));
        }
    }
}

TEST_F(DrawingTest, ScrollingDrawsOnlyTheChunksThatComeIntoView) {
    Engine::Start({});  // the null renderer counts what it is asked to draw
    auto& counter = dynamic_cast<NullRenderer&>(Engine::Get().GetRenderer());
    SpawnMap();
    Camera& cam = Camera::Main();
    cam.orthographicSize = 4.0f;
    cam.position = {12.0f, 20.0f};
    Engine::Get().Render();
    const int firstFrame = counter.drawCalls;
    // Let the ring around the view fill, one chunk a frame.
    for (int i = 0; i < 40; ++i) Engine::Get().Render();
    int most = 0;
    for (int step = 0; step < 30; ++step) {
        cam.position += Vec2{0.05f, 0.13f};  // a walk of about 16 pixels a frame
        Engine::Get().Render();
        most = std::max(most, counter.drawCalls);
    }
    // A frame copies at most 20 chunks and draws at most one chunk ahead of need; the view
    // alone holds about 5 x 9 cells of two layers.
    EXPECT_GT(firstFrame, 90);
    EXPECT_LE(most, 20 + 2 * 5 * 5);
}

// A frame of the widget tree on the null renderer: how many draws it asked for.
int DrawCalls() {
    Engine::Get().Render();
    return dynamic_cast<NullRenderer&>(Engine::Get().GetRenderer()).drawCalls;
}

TEST_F(DrawingTest, WidgetsAndTheWorldHiddenUnderOpaqueWidgetsAreNotDrawn) {
    struct Case {
        const char* what;
        Rect under;
        std::vector<std::pair<Rect, Color>> over;
        int draws;  // the widget under plus the covers
    };
    const Color opaque{10, 20, 30, 255}, seeThrough{10, 20, 30, 200};
    const std::vector<Case> cases = {
        {"covered", {100, 100, 50, 50}, {{{90, 90, 100, 100}, opaque}}, 1},
        {"covered edge to edge", {100.5f, 100, 49.5f, 50}, {{{100, 100, 50, 50}, opaque}}, 1},
        {"one pixel peeks out", {100, 100, 50, 50}, {{{101, 90, 100, 100}, opaque}}, 2},
        {"under a see-through cover", {100, 100, 50, 50}, {{{90, 90, 100, 100}, seeThrough}}, 2},
        {"covered by two halves together",
         {100, 100, 50, 50},
         {{{0, 0, 540, 125}, opaque}, {{0, 125, 540, 200}, opaque}},
         2},
        {"the halves leave a gap",
         {100, 100, 50, 50},
         {{{0, 0, 540, 124}, opaque}, {{0, 125, 540, 200}, opaque}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Start({});
        auto* canvas = Engine::Spawn<UICanvas>();
        canvas->AddChild<Widget>("under", c.under)->color = Color{200, 0, 0, 255};
        for (const auto& [r, color] : c.over) canvas->AddChild<Widget>("cover", r)->color = color;
        EXPECT_EQ(DrawCalls(), c.draws);
    }

    // Text whose lines run past its rect is hidden only when the lines are.
    Engine::Start({});
    auto* canvas = Engine::Spawn<UICanvas>();
    auto* text = canvas->AddChild<UIText>("text", Rect{100, 100, 200, 20},
                                          "一二三四五六七八九十一二三四五六七八九十", 24);
    canvas->AddChild<Widget>("cover", Rect{90, 95, 220, 30})->color = opaque;
    EXPECT_EQ(DrawCalls(), 1 + static_cast<int>(text->Lines(Engine::Get().GetRenderer()).size()));
    canvas->AddChild<Widget>("wholeCover", Rect{0, 0, 540, 960})->color = opaque;
    EXPECT_EQ(DrawCalls(), 1);

    // A scrolling list hides nothing outside itself: its rows are clipped to it.
    Engine::Start({});
    canvas = Engine::Spawn<UICanvas>();
    canvas->AddChild<Widget>("under", Rect{0, 300, 540, 100})->color = Color{200, 0, 0, 255};
    auto* list = canvas->AddChild<UIScrollList>("list", Rect{0, 0, 540, 320});
    list->AddChild<Widget>("row", Rect{0, 0, 540, 900})->color = opaque;
    EXPECT_EQ(DrawCalls(), 2);

    // The world under a canvas covered edge to edge is not drawn; under a gap it is.
    Engine::Start({});
    auto* sprite = Engine::Spawn<SpriteObject>("sprite");
    sprite->drawFallback = true;
    canvas = Engine::Spawn<UICanvas>();
    auto* top = canvas->AddChild<Widget>("top", Rect{0, 0, 540, 640});
    top->color = opaque;
    canvas->AddChild<Widget>("bottom", Rect{0, 640, 540, 320})->color = opaque;
    EXPECT_EQ(DrawCalls(), 2);
    top->rect.h = 600;
    EXPECT_EQ(DrawCalls(), 3);
}

TEST_F(DrawingTest, SeeThroughFillsOnTheCanvasBlendAsInAPicture) {
    // The canvas blends a see-through fill itself; an off-screen picture leaves it to
    // SDL. Both start from the same pixels and must end the same.
    StartSoftware();
    Renderer& r = Engine::Get().GetRenderer();
    auto paint = [&r](float shift) {
        // Stripes of every shade and alpha under the fills.
        for (int i = 0; i < 64; ++i) {
            const auto v = static_cast<std::uint8_t>(i * 4);
            r.FillRect({0, static_cast<float>(i) * 15 + shift, kCanvasWidth, 15},
                       Color{v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v * 3), 255});
        }
        const Color fills[] = {{10, 14, 30, 200},  {120, 200, 255, 28}, {255, 80, 200, 70},
                               {255, 255, 255, 1}, {0, 0, 0, 254},      {37, 99, 180, 128}};
        float x = 3.5f;
        for (const Color& c : fills) {
            r.FillRect({x, 7.25f, 83, 940}, c);
            r.FillRect({x + 20, 400, 150, 97.5f}, c);  // over the last one
            x += 88;
        }
    };
    ExpectCanvasBlendsAsPicture([&] { paint(0); });
}

TEST_F(DrawingTest, PicturesScaledOrTintedOnTheCanvasBlendAsInAPicture) {
    // The canvas blends scaled and tinted pictures and tinted text itself; an off-screen
    // picture leaves them to SDL. The same draws over the same pixels must end the same.
    StartSoftware();
    Renderer& r = Engine::Get().GetRenderer();
    const TextureId frame = r.LoadTexture(std::string(VORLANE_GENERATED_ASSETS) + "/UI/panel_frame.png");
    const TextureId enemy = r.LoadTexture(std::string(VORLANE_GENERATED_ASSETS) + "/Enemy/3.png");
    const TextureId hit = r.LoadTexture(std::string(VORLANE_GENERATED_ASSETS) + "/UI/hit.png");
    ASSERT_TRUE(frame && enemy && hit);
    const Vec2 enemySize = r.TextureSize(enemy);
    auto paint = [&]() {
        for (int i = 0; i < 48; ++i) {
            const auto v = static_cast<std::uint8_t>(i * 5);
            r.FillRect({0, static_cast<float>(i) * 20, kCanvasWidth, 20},
                       Color{v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v * 3), 255});
        }
        r.FillRect({0, 0, kCanvasWidth, 300}, Color{40, 90, 200, 120});  // alpha below 255 under some
        const Color tints[] = {
            Color::White(), {255, 255, 255, 128}, {255, 120, 120, 255}, {90, 200, 255, 200}};
        float y = 4;
        for (const Color& tint : tints) {
            // A nine-slice frame's pieces: corners as they are, edges stretched.
            r.DrawTexture(frame, {0, 0, 16, 16}, {10, y, 16, 16}, tint, false);
            r.DrawTexture(frame, {16, 0, 32, 16}, {26, y, 301, 16}, tint, false);
            r.DrawTexture(frame, {0, 16, 16, 32}, {10, y + 16, 16, 97}, tint, false);
            // A sprite enlarged, shrunk and at an uneven scale.
            r.DrawTexture(enemy, {0, 0, enemySize.x, enemySize.y}, {330, y, 200, 200}, tint, false);
            r.DrawTexture(enemy, {0, 0, enemySize.x, enemySize.y}, {340, y + 30, 37, 23}, tint, false);
            r.DrawTexture(hit, {0, 0, 48, 48}, {20.6f, y + 120, 149.3f, 71}, tint, false);
            r.DrawText("伤害 12345", 28, FontKind::Smooth, {180, y + 130}, tint);
            y += 230;
        }
    };
    ExpectCanvasBlendsAsPicture(paint);
}

}  // namespace
