// A finger on the interface belongs to the interface: taps on the HUD (its strip and its
// buttons) never walk the hero or fill the gauge, and an open panel covers the HUD's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/UIButton.h"
#include "game/field/Hero.h"
#include "game/field/Joystick.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "tests/scenarios_panels/PanelCases.h"
#include "tests/support/FieldGame.h"
#include "tests/support/ScenarioGame.h"

namespace {

constexpr const char* kBattle = "CommonCanvas/battlePanel";

Vec2 CentreOf(const Widget& w) {
    const Rect r = w.ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// The map view: the camera pulled back over the whole floor.
bool MapShown() {
    return Camera::Main().orthographicSize > 10.0f;
}

TEST(HudTap, MapTapAtTheGaugesLastStepOpensTheMapAndTheHeroStays) {
    // Both ways of walking: the stick (a held finger is a stick) and tap-to-walk.
    for (int tapMode : {0, 1}) {
        SCOPED_TRACE(tapMode ? "tap to walk" : "stick");
        FieldGame game;
        game.Save().heroMoveBoolInt = tapMode;
        game.Enter("Floor1");
        SaveData::Instance().heroSaveData.battleLimit = 0.3f;  // the next step of the gauge opens a battle
        const Vec2 at = game.HeroAt();

        ASSERT_TRUE(game.Driver().Tap("CommonCanvas/mapButton"));
        game.Driver().Frames(60);
        EXPECT_TRUE(MapShown());
        EXPECT_FALSE(game.Driver().IsActive(kBattle));
        EXPECT_FLOAT_EQ(game.Gauge(), 0.3f);
        EXPECT_NEAR((game.HeroAt() - at).Length(), 0.0f, 1e-4);

        // Back from the map the field is the player's again, and walking opens the battle.
        ASSERT_TRUE(game.Driver().Tap("CommonCanvas/mapButton"));
        game.Driver().Frames(10);
        EXPECT_FALSE(MapShown());
        EXPECT_FALSE(game.Driver().IsActive(kBattle));
        EXPECT_NEAR((game.HeroAt() - at).Length(), 0.0f, 1e-4);
        if (tapMode) {
            game.Driver().Press({500.0f, 480.0f});  // a finger held on the field, right of the hero
            game.Driver().Frames(60);
            game.Driver().Release({500.0f, 480.0f});
        } else {
            game.Driver().Stick({1, 0}, 60);
        }
        EXPECT_TRUE(game.Driver().IsActive(kBattle));
    }
}

TEST(HudTap, AFingerOnTheHudStripNeitherWalksNorShowsTheStick) {
    for (int tapMode : {0, 1}) {
        SCOPED_TRACE(tapMode ? "tap to walk" : "stick");
        FieldGame game;
        game.Save().heroMoveBoolInt = tapMode;
        game.Enter("Floor1");
        const float gauge = game.Gauge();
        const Vec2 at = game.HeroAt();
        Widget* header = game.Driver().Find("CommonCanvas/header");
        ASSERT_NE(header, nullptr);
        // Down on the strip between the gold and the days, dragged along it, held, lifted.
        const Vec2 strip = CentreOf(*header);
        game.Driver().Press(strip);
        game.Driver().Drag(strip + Vec2{60, 10});
        game.Driver().Frames(30);
        auto* stick = dynamic_cast<Joystick*>(game.Driver().Find("CommonCanvas/joyPad"));
        ASSERT_NE(stick, nullptr);
        EXPECT_FALSE(stick->Shown());
        game.Driver().Release(strip + Vec2{60, 10});
        game.Driver().Frames(30);
        EXPECT_NEAR((game.HeroAt() - at).Length(), 0.0f, 1e-4);
        EXPECT_EQ(game.Gauge(), gauge);
    }
}

TEST(HudTap, AHeldMenuTapNeitherWalksNorSpendsTheGauge) {
    FieldGame game;
    game.Enter("Floor1");
    const float gauge = game.Gauge();
    const Vec2 at = game.HeroAt();
    Widget* menu = game.Driver().Find("CommonCanvas/menuButton");
    ASSERT_NE(menu, nullptr);
    // A hesitant finger: a second on 菜单 before it lifts.
    game.Driver().Press(CentreOf(*menu));
    game.Driver().Frames(30);
    EXPECT_EQ(game.Gauge(), gauge);
    game.Driver().Release(CentreOf(*menu));
    game.Driver().Frames(5);
    EXPECT_TRUE(game.Driver().IsActive("CommonCanvas/menuPanel"));
    EXPECT_EQ(game.Gauge(), gauge);
    EXPECT_NEAR((game.HeroAt() - at).Length(), 0.0f, 1e-4);
}

// With any panel open, a finger where 菜单 and 地图 sit reaches the panel, not the HUD.
TEST(HudTap, EveryOpenPanelCoversTheHudButtons) {
    using namespace panel_cases;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        ScenarioGame game({.name = std::string("cover_") + c.what, .prepare = Seasoned});
        ASSERT_TRUE(c.open(game));
        game.Frames(10);
        ASSERT_TRUE(game.Shown(c.path));
        const std::vector<std::string> before = PanelHost::StackNames();
        for (const char* hud : {"CommonCanvas/menuButton", "CommonCanvas/mapButton"}) {
            auto* button = game.Get<UIButton>(hud);
            ASSERT_NE(button, nullptr);
            // A finger on the button's place must land on the panel; it lifts off any control
            // (so the panel's own button there, if any, does not act and the panel stays).
            game.Driver().Press(CentreOf(*button));
            EXPECT_FALSE(button->ActiveInHierarchy() && button->Pressed()) << hud;
            game.Driver().Release({-50.0f, -50.0f});
            game.Frames(2);
            EXPECT_FALSE(MapShown()) << hud;
        }
        // The HUD never opened its menu over the panel.
        const std::vector<std::string> after = PanelHost::StackNames();
        EXPECT_EQ(std::count(after.begin(), after.end(), "MenuPanel"),
                  std::count(before.begin(), before.end(), "MenuPanel"));
    }
}

TEST(HudTap, ABattleCoversTheHudButtons) {
    FieldGame game;
    game.Enter("Floor1");
    SaveData::Instance().heroSaveData.battleLimit = 0.3f;
    game.Driver().Stick({1, 0}, 60);
    ASSERT_TRUE(game.Driver().IsActive(kBattle));
    auto* menu = dynamic_cast<UIButton*>(game.Driver().Find("CommonCanvas/menuButton"));
    ASSERT_NE(menu, nullptr);
    game.Driver().Press(CentreOf(*menu));
    EXPECT_FALSE(menu->ActiveInHierarchy() && menu->Pressed());
    game.Driver().Release(CentreOf(*menu));
    game.Driver().Frames(2);
    EXPECT_FALSE(game.Driver().IsActive("CommonCanvas/menuPanel"));
}

}  // namespace
