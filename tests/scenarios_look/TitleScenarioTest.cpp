// The title: its picture, and its own music unless the player turned music off.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/NullAudio.h"
#include "engine/UIImage.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellScenes.h"
#include "game/shell/SoundManager.h"
#include "tests/support/ScenarioGame.h"

namespace {

// Boots to the title scene with the null audio backend and checks the picture, the music setting
// and the change to the town's music. The setting goes into the save before boot, because the
// title decides on its music while starting.
TEST(Title, ShowsItsArtAndPlaysItsMusicUnlessMusicIsOff) {
    for (int music : {1, 0}) {
        SCOPED_TRACE(music ? "music on" : "music off");
        ScenarioGame game({.name = "title_music",
                           .prepare = [music](SaveData& s) { s.bgmBoolInt = music; },
                           .firstScene = kTitleSceneName,
                           .bootFrames = 3});
        auto* art = game.Get<UIImage>("TitleCanvas/titleArt");
        ASSERT_NE(art, nullptr);
        EXPECT_TRUE(art->sprite.Valid());
        EXPECT_EQ(Engine::Get().Audio().MusicPlaying(), music == 1);
    }
}

TEST(Title, ItsMusicGivesWayToTheTownsWhenTheGameStarts) {
    ScenarioGame game({.name = "title_to_town", .firstScene = kTitleSceneName, .bootFrames = 3});
    // The clip is read through NullAudio; with another backend this cast throws and the test fails
    // at once.
    auto& audio = dynamic_cast<NullAudio&>(Engine::Get().Audio());
    const ClipId title = audio.MusicClip();
    // The title needs a real clip here, or the later comparison would pass without proving a
    // change.
    ASSERT_NE(title, 0);
    ASSERT_TRUE(game.Tap("TitleCanvas/startButton"));
    game.Frames(10);
    ASSERT_EQ(game.Driver().SceneName(), "Town1");
    EXPECT_TRUE(audio.MusicPlaying());
    EXPECT_NE(audio.MusicClip(), title);
    // Track number 0 is the town's music, unlike clip 0 above, which stands for none.
    EXPECT_EQ(SoundManager::Instance()->MusicNumber(), 0);
}

}  // namespace
