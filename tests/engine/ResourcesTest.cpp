/*
 * Checks loading of pictures and sounds, the fader, tweens, the animator and the fonts' coverage.
 * The picture test writes its own small files under root and loads them back through Sprites. The
 * timed tests move the engine on with Frames, and their counts assume 30 frames a second, so a
 * change of that step breaks their numbers. The font test stands apart and makes its own two
 * renderers.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Fader.h"
#include "engine/Log.h"
#include "engine/NullRenderer.h"
#include "engine/Sprites.h"
#include "engine/Tween.h"

namespace {
// The head of a PNG of w x h (the null renderer reads only the size).
void WritePngHead(const std::filesystem::path& file, int w, int h) {
    // An ofstream makes no folders. The JSON beside Hero/0.png is written without this call and
    // relies on the picture having been written first.
    std::filesystem::create_directories(file.parent_path());
    unsigned char head[24] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (int i = 0; i < 4; ++i) {
        // PNG keeps its sizes with the highest byte first, the width at offset 16 and the height
        // at 20: a width of 96 becomes 0, 0, 0, 96.
        head[16 + i] = static_cast<unsigned char>(w >> (24 - 8 * i));
        head[20 + i] = static_cast<unsigned char>(h >> (24 - 8 * i));
    }
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(head), sizeof head);
}
}  // namespace

TEST_F(EngineTest, SpriteSheetsFoldersAndMissingPictures) {
    WritePngHead(root / "Hero/0.png", 96, 128);
    std::ofstream(root / "Hero/0.json")
        << R"({"ppu": 32, "frames": [[0,0,32,32],[32,0,32,32],[64,0,32,32]], "pivot": [0.5, 0]})";
    // Neither the order of writing (10, 2, 0) nor that of the names as text ("10" before "2")
    // gives the expected 0, 2, 10; only sorting by number does.
    for (int n : {10, 2, 0}) WritePngHead(root / "Buki" / (std::to_string(n) + ".png"), 32, 32);
    WritePngHead(root / "Buki/readme.png", 8, 8);  // not a number: not part of the folder

    const auto frames = Sprites::LoadAll("Hero/0");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].src, (Rect{32, 0, 32, 32}));
    EXPECT_EQ(frames[0].pivot, (Vec2{0.5f, 0}));
    EXPECT_EQ(Sprites::Load("Hero/0").src, frames[0].src);  // "the sprite" is frame 0

    const auto folder = Sprites::LoadFolder("Buki");
    ASSERT_EQ(folder.size(), 3u);
    EXPECT_EQ(folder[0].path, "Buki/0");
    EXPECT_EQ(folder[1].path, "Buki/2");
    EXPECT_EQ(folder[2].path, "Buki/10");
    // This picture has no JSON, so 32 pixels making one unit is the default scale.
    EXPECT_EQ(Sprites::Load("Buki/2").WorldSize(), (Vec2{1, 1}));

    std::vector<std::string> warnings;
    Log::SetQuiet(true);
    Log::SetCapture([&](Log::Level level, std::string_view m) {
        if (level == Log::Level::Warn) warnings.emplace_back(m);
    });
    // Each missing file is asked for twice, yet the list checked below holds one warning for each:
    // the second request must stay silent.
    EXPECT_FALSE(Sprites::Load("Enemy/404").Valid());
    EXPECT_FALSE(Sprites::Load("Enemy/404").Valid());
    EXPECT_EQ(AudioClips::Load("Sound/se/404"), 0);
    EXPECT_EQ(AudioClips::Load("Sound/se/404"), 0);
    Engine::Get().Audio().PlayEffect(0, 0);  // plays nothing
    EXPECT_FALSE(Engine::Get().Audio().EffectPlaying(0));
    // The capture refers to the local list of warnings, so it has to go before the test returns.
    Log::SetCapture({});
    Log::SetQuiet(false);
    EXPECT_THAT(warnings,
                ::testing::ElementsAre("missing picture: Enemy/404.png", "missing sound: Sound/se/404.wav"));
}

TEST_F(EngineTest, FaderCoversCallsBackAndUncovers) {
    int covered = 0;
    Fader::FadeThrough(
        1.0f, [&] { ++covered; }, 0.0f, 0.5f);
    // 15 frames are half of the one-second fade, and the next 15 complete it, which is when the
    // callback runs. Uncovering takes 0.5 s, again 15 frames, and the 16 below leave one to spare.
    Frames(15);
    EXPECT_NEAR(Fader::Amount(), 0.5f, 0.01f);
    EXPECT_EQ(covered, 0);
    Frames(15);
    EXPECT_EQ(covered, 1);
    EXPECT_FLOAT_EQ(Fader::Amount(), 1.0f);
    Frames(16);
    EXPECT_FLOAT_EQ(Fader::Amount(), 0.0f);
    EXPECT_FALSE(Fader::Busy());
}

TEST_F(EngineTest, ShakeReturnsHomeAndColourTweensEndOnTheirColour) {
    auto* o = Engine::Spawn<GameObject>("panel");
    o->SetLocalPosition({1, 2});
    Tween::ShakePosition(*o, {0, 0.4f}, 0.4f);
    // The shake has no strength in x, so x must not move at all. It lasts 0.4 s, or 12 frames, and
    // 3 + 10 go just past its end.
    Frames(3);
    EXPECT_FLOAT_EQ(o->LocalPosition().x, 1.0f);
    EXPECT_LE(std::abs(o->LocalPosition().y - 2.0f), 0.4f);
    Frames(10);
    EXPECT_EQ(o->LocalPosition(), (Vec2{1, 2}));

    Color seen;
    bool done = false;
    Tween::ColorTo(
        *o, Color{0, 0, 0, 255}, Color{200, 100, 0, 255}, 0.5f, [&](Color c) { seen = c; },
        [&] { done = true; });
    // 8 of the 15 frames are gone, so red is on its way from 0 to 200; the wide bounds leave the
    // exact curve open.
    Frames(8);
    EXPECT_GT(seen.r, 50);
    EXPECT_LT(seen.r, 200);
    Frames(8);
    EXPECT_EQ(seen, (Color{200, 100, 0, 255}));
    EXPECT_TRUE(done);
    // A tween dies with its target.
    Tween::ColorTo(*o, Color::Black(), Color::White(), 1.0f, [&](Color c) { seen = c; });
    GameObject::Destroy(o);
    Frames(40);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(EngineTest, AnimationTriggersPlayOnceAndReturnToTheDefault) {
    auto* target = Engine::Spawn<GameObject>("enemy");
    std::vector<std::string> shown;
    auto* anim = target->AddChild<Animator>([&](const Sprite& s) { shown.push_back(s.path); });
    auto frames = [](std::initializer_list<const char*> names) {
        std::vector<Sprite> out;
        for (const char* n : names) {
            Sprite s;
            s.path = n;
            out.push_back(s);
        }
        return out;
    };
    anim->AddClip("idle", {frames({"idle0", "idle1"}), 10.0f, true});
    anim->AddClip("attack", {frames({"atk0", "atk1", "atk2"}), 10.0f, false});
    anim->SetDefault("idle");
    Frames(3);  // 0.1 s a frame at 10 fps, 30 frames a second
    bool done = false;
    anim->SetTrigger("attack", [&] { done = true; });
    // Three pictures of three frames each take exactly 9 frames, so the clip has just ended and
    // idle starts again from idle0. The callback records a picture when it changes, not on every
    // frame.
    Frames(9);
    EXPECT_TRUE(done);
    EXPECT_EQ(anim->Current(), "idle");
    EXPECT_EQ(shown, (std::vector<std::string>{"idle0", "idle1", "atk0", "atk1", "atk2", "idle0"}));
}

// Texts players type for each other are checked against the fonts: a code point that
// neither the smooth nor the pixel font has would be drawn as a box.
TEST(FontCoverage, TheTextFontsAnswerForEachCodePointAndTheNullRendererStaysInTheBasicPlane) {
    std::string error;
    std::unique_ptr<Renderer> sdl = SdlBackends::MakeOffscreenRenderer(&error);
    ASSERT_TRUE(sdl) << error;
    NullRenderer null;
    struct Case {
        char32_t cp;
        bool drawn;
    } cases[] = {
        {U'A', true},      {U'勇', true},    {U'〜', true},  // U+301C: the pixel font only
        {U'★', true},      {0x1F600, false},                 // an emoji
        {0x10FFFD, false},                                   // private use beyond the basic plane
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sdl->CanDrawCodePoint(c.cp), c.drawn) << std::hex << static_cast<unsigned>(c.cp);
        EXPECT_EQ(null.CanDrawCodePoint(c.cp), c.drawn) << std::hex << static_cast<unsigned>(c.cp);
    }
    // U+E000 lies inside the basic plane, so being in that plane is not enough for the null
    // renderer to accept a code point.
    EXPECT_FALSE(null.CanDrawCodePoint(0xE000));  // private use
    EXPECT_FALSE(null.CanDrawCodePoint(0x0007));
}
