/*
 * Runs the whole game headless and checks where the start tap leads and how the header, the map
 * button and the go-home prompt behave afterwards. The fixture's Start() builds the driver; Boot()
 * taps the title's start button and runs six frames, calling Start() itself only when no game
 * exists. A test that needs a special save or asset therefore prepares it before that tap. Results
 * are read from widget texts by path and from process-wide state such as SaveData and the statics
 * of CommonCanvas.
 */
#include <gmock/gmock.h>

#include "ShellFixture.h"
#include "engine/Camera.h"
#include "engine/SceneManager.h"
#include "engine/UIText.h"
#include "game/shell/Boot.h"
#include "game/shell/GameMasterStatics.h"
#include "game/shell/GoHomePanel.h"
#include "game/shell/Header.h"

using ::testing::HasSubstr;

TEST_F(ShellTest, AFreshInstallPreparesTheSaveAndOpensTownWithTheHud) {
    Boot();
    EXPECT_EQ(game->SceneName(), "Town1");
    const SaveData& s = SaveData::Instance();
    for (const auto* list : {&s.bukiSaveDataList, &s.bouguSaveDataList}) {
        // ASSERT leaves the test on a list of the wrong size, since index 99 below would read past
        // the end of a shorter one.
        ASSERT_EQ(list->size(), 100u);
        EXPECT_TRUE((*list)[99].has_value());
        EXPECT_EQ((*list)[0]->getBoolInt, 1);
    }
    EXPECT_EQ(s.girlSaveDataList[0]->getBoolInt, 1);
    EXPECT_EQ(s.akuseSaveDataList[0]->getBoolInt, 0);
    EXPECT_EQ(game->Text("CommonCanvas/header/levelText"), "Lv.1");
    EXPECT_EQ(game->Text("CommonCanvas/header/endCountText"), "剩余10日");
    EXPECT_EQ(game->Text("CommonCanvas/header/goldText"), "0");
    EXPECT_EQ(game->Text("CommonCanvas/header/crystalText"), "10");
    EXPECT_EQ(game->Text("CommonCanvas/header/tekiseiLevelText"), "---");
    EXPECT_EQ(Canvas().bukiMasterTable.masters.empty(), false);
    EXPECT_EQ(Engine::Get().TargetFrameRate(), 30);
}

TEST_F(ShellTest, NoDayLeftAtBootOpensHeaven) {
    for (int endCount : {0, -3}) {
        SCOPED_TRACE(endCount);
        // The old driver must be gone before Start(), because assigning a new unique_ptr value
        // builds the new driver before it destroys the old one.
        game.reset();
        Start();
        // These values go in between Start() and Boot(): the routing after the tap reads them, and
        // Boot() keeps the game that already exists.
        SaveData::Instance().firstGameSceneBoolInt = 1;
        SaveData::Instance().heroSaveData.endCount = endCount;
        SaveData::Instance().heroSaveData.nowStageName = "Floor1";
        Boot();
        EXPECT_EQ(game->SceneName(), "Tengoku");
        EXPECT_EQ(game->Text("CommonCanvas/header/endCountText"), "---");
    }
}

TEST_F(ShellTest, LegacyAccessoryIsMergedAtBootAndASecondLoadKeepsOneCanvas) {
    Start();
    SaveData& s = SaveData::Instance();
    // Fills the lists so that entries 62 and 63 can be edited before the tap. Lookup before ::
    // ignores functions, so this names the Boot class and not the fixture's method.
    Boot::Init(s);
    // 70 + 50 is 120, but the merged entry ends at 100, so the sum is capped; entry 63 falls to 0.
    s.akuseSaveDataList[63]->plusAmount = 70;
    s.akuseSaveDataList[62]->plusAmount = 50;
    game->Tap("TitleCanvas/startButton");
    game->Frames(6);
    EXPECT_EQ(s.akuseSaveDataList[62]->getBoolInt, 1);
    EXPECT_EQ(s.akuseSaveDataList[62]->plusAmount, 100);
    EXPECT_EQ(s.akuseSaveDataList[63]->plusAmount, 0);

    CommonCanvas* first = CommonCanvas::s_CommonCanvas;
    ASSERT_TRUE(game->LoadScene("Load"));
    game->Frames(3);
    EXPECT_EQ(CommonCanvas::s_CommonCanvas, first);
    EXPECT_EQ(Engine::FindObjectsOfType<CommonCanvas>().size(), 1u);
    EXPECT_EQ(Engine::FindObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_EQ(game->SceneName(), "Load");  // routing runs once per run
}

TEST_F(ShellTest, ABrokenSceneAtBootIsShownOnScreenAndTheGameStays) {
    std::filesystem::create_directories(overrides / "maps");
    // The array and the object are left open, so parsing fails. The file lies in the folder that
    // Start() passes as assetsDir.
    std::ofstream(overrides / "maps" / "Town1.json") << "{\"type\": \"map\", \"layers\": [";
    Start();
    Boot();
    EXPECT_EQ(game->SceneName(), "Load");
    ASSERT_TRUE(game->IsActive("CommonCanvas/errorText"));
    EXPECT_THAT(game->Text("CommonCanvas/errorText"), HasSubstr("Town1.json"));
    EXPECT_THAT(game->Text("CommonCanvas/errorText"), HasSubstr("broken JSON"));
}

TEST_F(ShellTest, MapButtonTwiceKeepsTheFieldCoveredForAMoment) {
    Boot();
    Canvas().PressMapButton();
    EXPECT_FALSE(Canvas().menuButton->ActiveSelf());
    EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
    EXPECT_GT(Camera::Main().orthographicSize, 10.0f);  // pulled back over the whole map
    game->Frames(1);
    Canvas().PressMapButton();
    EXPECT_TRUE(Canvas().menuButton->ActiveSelf());
    EXPECT_FLOAT_EQ(Camera::Main().orthographicSize, 4.0f);
    // The button and the camera return at once, but the two flags hold for 0.2 s: at 30 frames a
    // second, five frames are too few and the sixth clears them.
    game->Frames(5);  // 0.167 s
    EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
    EXPECT_TRUE(CommonCanvas::IsMiniMap());
    game->Frames(1);  // 0.2 s
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
    EXPECT_FALSE(CommonCanvas::IsMiniMap());
}

TEST_F(ShellTest, GoHomeYesReturnsToTownAndNoGivesTheFieldBack) {
    Boot();
    SaveData::Instance().tutorialBoolInt[0] = 1;  // no movement tutorial over the prompt
    LetSoundsEnd();
    GoHomePanel* panel = Canvas().goHomePanel;
    panel->Init();
    game->Frames(1);
    EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
    ASSERT_TRUE(game->Tap("CommonCanvas/goHomePanel/box/noButton"));
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);

    // Town1 is still the loaded scene, so its name alone would prove nothing; a different stage
    // and start point show that the yes button resets both.
    SaveData::Instance().heroSaveData.nowStageName = "Floor2";
    GameMasterStatics::s_StartPointNumber = 2;
    // 31 frames outlast the one-second clips, so effects from earlier steps are not counted below.
    LetSoundsEnd();
    panel->Init();
    game->Frames(1);
    ASSERT_TRUE(game->Tap("CommonCanvas/goHomePanel/box/yesButton"));
    EXPECT_EQ(ChannelsPlaying(2), 1);
    EXPECT_EQ(SaveData::Instance().heroSaveData.nowStageName, "Town1");
    EXPECT_EQ(GameMasterStatics::s_StartPointNumber, 0);
    EXPECT_EQ(game->SceneName(), "Town1");
    EXPECT_FALSE(panel->ActiveSelf());
}
