// Walking on the shipped first floor with the stick: the hero slides along walls and round
// the corners of pillars and characters instead of sticking, and a character talks once for
// each time the hero walks up to it.
#include <gtest/gtest.h>

#include "game/field/Hero.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/TextPanel.h"
#include "tests/support/FieldGame.h"

namespace {

// Floor 1 (one unit a tile, y up): the pillar tile spans x 3..4, y 6..7; the left wall ends
// at x 1; the soldier stands at (10.5, 9.5), 0.8 wide.
constexpr Vec2 kUp{0, 1};

bool TalkOpen() {
    return CommonCanvas::s_CommonCanvas->textPanel->IsOpen();
}

TEST(FieldMovement, SlidesAlongAWallAndRoundThePillarsCorners) {
    FieldGame game;
    game.Enter("Floor1");

    // Pressed diagonally into the left wall, the hero keeps walking up along it.
    game.PutHero({1.4f, 2.0f});
    game.Driver().Stick({-0.7071f, 0.7071f}, 30);
    EXPECT_LT(game.HeroAt().x, 1.35f);
    EXPECT_GT(game.HeroAt().y, 4.0f);

    // Walking up with the hero's edge a little past the pillar's side: it rounds the corner
    // (on the side it overlaps less) and walks on past the pillar.
    const struct {
        float x;
        bool right;
    } starts[] = {{3.85f, true}, {3.15f, false}};
    for (const auto& s : starts) {
        SCOPED_TRACE(s.x);
        game.PutHero({s.x, 5.3f});
        EXPECT_TRUE(game.WalkUntil(kUp, 60, [&] { return game.HeroAt().y > 7.5f; }));
        if (s.right)
            EXPECT_GT(game.HeroAt().x, 4.2f);
        else
            EXPECT_LT(game.HeroAt().x, 2.8f);
    }

    // Straight at the middle of the pillar the hero stops against it.
    game.PutHero({3.5f, 5.3f});
    game.Driver().Stick(kUp, 30);
    EXPECT_LT(game.HeroAt().y, 5.8f);
    EXPECT_NEAR(game.HeroAt().x, 3.5f, 0.05f);
}

TEST(FieldMovement, ACharacterTalksOncePerContact) {
    FieldGame game;
    game.Enter("Floor1");
    game.PutHero({10.5f, 8.2f});
    ASSERT_TRUE(game.WalkUntil(kUp, 60, [] { return TalkOpen(); }));
    game.CloseTalk();

    // Pressing on against it (new presses, as a player does) brings no new talk.
    for (int press = 0; press < 3; ++press) {
        game.Driver().Stick(kUp, 10);
        game.Driver().Frames(5);
        EXPECT_FALSE(TalkOpen()) << "press " << press;
    }
    // Sliding along it and past its corner, still beside it: no new talk either.
    EXPECT_TRUE(game.WalkUntil({1, 0}, 30, [&] { return game.HeroAt().x > 11.25f; }));
    EXPECT_TRUE(game.WalkUntil(kUp, 60, [&] { return game.HeroAt().y > 10.3f; }));
    EXPECT_FALSE(TalkOpen());

    // Walked away and back, it talks again.
    game.Driver().Stick({0, -1}, 40);
    game.PutHero({10.5f, 8.2f});
    EXPECT_TRUE(game.WalkUntil(kUp, 60, [] { return TalkOpen(); }));
}

TEST(FieldMovement, SlidesRoundACharacter) {
    FieldGame game;
    game.Enter("Floor1");
    // Its edge just past the soldier's side, the hero is stopped once (the talk), then goes by.
    game.PutHero({11.05f, 8.2f});
    game.WalkUntil(kUp, 60, [] { return TalkOpen(); });
    game.CloseTalk();
    EXPECT_TRUE(game.WalkUntil(kUp, 60, [&] { return game.HeroAt().y > 10.3f; }));
    EXPECT_GT(game.HeroAt().x, 11.1f);
}

}  // namespace
