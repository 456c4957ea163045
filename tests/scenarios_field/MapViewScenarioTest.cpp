// The map view on the shipped floors: the whole map between the HUD and the bottom buttons,
// centred, the hero at the map's scale with a pin over it, and the field view back after.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SpriteObject.h"
#include "engine/TileLayer.h"
#include "engine/UIImage.h"
#include "game/field/Hero.h"
#include "tests/support/FieldGame.h"

namespace {

TEST(MapView, ShowsTheWholeMapCentredBelowTheHudWithAPinOverTheHero) {
    FieldGame game;
    for (const char* floor : {"Floor1", "Floor2", "Town1"}) {
        SCOPED_TRACE(floor);
        game.Enter(floor);
        const Vec2 fieldCamera = Camera::Main().position;
        const TileLayer* layer = Engine::FindObjectOfType<TileLayer>();
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(game.Driver().Tap("CommonCanvas/mapButton"));
        game.Driver().Frames(2);

        const Camera& cam = Camera::Main();
        const Vec2 topLeft = cam.WorldToScreen({0.0f, static_cast<float>(layer->Height())});
        const Vec2 bottomRight = cam.WorldToScreen({static_cast<float>(layer->Width()), 0.0f});
        const Rect hud = game.Driver().Find("CommonCanvas/header")->ScreenRect();
        const Rect mapButton = game.Driver().Find("CommonCanvas/mapButton")->ScreenRect();
        EXPECT_GE(topLeft.y, hud.y + hud.h);
        EXPECT_LE(bottomRight.y, mapButton.y);
        EXPECT_GE(topLeft.x, 0.0f);
        EXPECT_LE(bottomRight.x, kCanvasWidth);
        EXPECT_NEAR(topLeft.x, kCanvasWidth - bottomRight.x, 1.0f);  // centred across

        // The hero keeps its size on the map; the pin stands just over it.
        EXPECT_FLOAT_EQ(Hero::s_hero->childImage->LocalScale().x, 1.0f);
        ASSERT_TRUE(game.Driver().IsActive("CommonCanvas/mapMarker"));
        const Rect pin = game.Driver().Find("CommonCanvas/mapMarker")->ScreenRect();
        const Vec2 hero = cam.WorldToScreen(game.HeroAt());
        EXPECT_NEAR(pin.x + pin.w / 2, hero.x, 1.0f);
        EXPECT_LT(pin.y + pin.h, hero.y);
        EXPECT_GT(pin.y + pin.h, hero.y - 40.0f);

        ASSERT_TRUE(game.Driver().Tap("CommonCanvas/mapButton"));
        game.Driver().Frames(10);
        EXPECT_FLOAT_EQ(Camera::Main().orthographicSize, 4.0f);
        EXPECT_NEAR((Camera::Main().position - fieldCamera).Length(), 0.0f, 0.2f);
        EXPECT_FALSE(game.Driver().IsActive("CommonCanvas/mapMarker"));
    }
}

}  // namespace
