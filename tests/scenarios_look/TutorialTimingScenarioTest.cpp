// The movement tutorial teaches walking, so it opens when a new player arrives in the town,
// not once the player has already walked into its band; it opens once.
#include <gtest/gtest.h>

#include "game/field/Hero.h"
#include "game/shell/SaveData.h"
#include "tests/support/ScenarioGame.h"

namespace {

constexpr const char* kTutorial = "CommonCanvas/tutorialPanel";

TEST(TutorialTiming, TheMovementTutorialOpensOnArrivalBeforeAnyStep) {
    ScenarioGame game({.name = "tutorial_on_arrival"});
    ASSERT_EQ(game.Driver().SceneName(), "Town1");
    ASSERT_NE(Hero::s_hero, nullptr);
    const Vec2 at = Hero::s_hero->Position();
    ASSERT_TRUE(game.WaitFor(kTutorial, 3.0f));
    EXPECT_NE(game.Text(kTutorial + std::string("/discText")).find("摇杆"), std::string::npos);
    EXPECT_NEAR((Hero::s_hero->Position() - at).Length(), 0.0f, 1e-4);
    EXPECT_EQ(game.Save().tutorialBoolInt[0], 1);

    ASSERT_TRUE(game.Tap(kTutorial + std::string("/closeButton")));
    game.Seconds(2);
    EXPECT_FALSE(game.Shown(kTutorial));
    // Seen: the next visit of a started game does not show it again.
    game.Reboot();
    game.Seconds(3);
    EXPECT_FALSE(game.Shown(kTutorial));
}

}  // namespace
