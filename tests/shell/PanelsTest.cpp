/*
 * Checks the header's texts and gauge, the talk box and the Esc key on a booted game. Panels are
 * called directly or tapped by their path, and the results are read back from the scene objects.
 * The panels share the static CommonCanvas::isSomeThingPanelOpen, which has to be false again once
 * the last one has closed.
 */
#include "ShellFixture.h"
#include "game/shell/GoHomePanel.h"
#include "game/shell/Header.h"
#include "game/shell/TextPanel.h"

TEST_F(ShellTest, HudTextsAndTheGaugeScale) {
    Boot();
    Header& h = *Header::s_header;
    struct LevelCase {
        int level;
        const char* text;
    };
    for (const LevelCase& c : {LevelCase{0, "---"}, LevelCase{-1, "---"}, LevelCase{12, "Lv.12"}}) {
        h.SetTekiseiLevelText(c.level);
        EXPECT_EQ(h.tekiseiLevelText->PlainText(), c.text) << c.level;
    }
    struct GaugeCase {
        float limit;
        float scale;
    };
    // The scale is the used-up share, (100 - limit) / 100, held between 0 and 1: 25 gives 0.75,
    // 150 stops at 0 and -5 stops at 1.
    for (const GaugeCase& c :
         {GaugeCase{100, 0}, GaugeCase{150, 0}, GaugeCase{25, 0.75f}, GaugeCase{0, 1}, GaugeCase{-5, 1}}) {
        h.SetBattleLimitText(c.limit);
        EXPECT_FLOAT_EQ(h.limitFlag->LocalScale().x, c.scale) << c.limit;
        EXPECT_FLOAT_EQ(h.limitFlag->LocalScale().y, 1.0f);
    }

    SaveData& s = SaveData::Instance();
    s.heroSaveData.endCount = 0;
    h.SetEndCountText();
    EXPECT_EQ(h.endCountText->PlainText(), "剩余0日");
    // The stage name outranks the count: endCount is still 0, yet the text changes from a number
    // of days to dashes.
    s.heroSaveData.nowStageName = "Tengoku";
    h.SetEndCountText();
    EXPECT_EQ(h.endCountText->PlainText(), "---");
    h.SetTengokuText();
    EXPECT_EQ(h.tekiseiLevelText->PlainText(), "Lv. --- 领域");
    EXPECT_FLOAT_EQ(h.limitFlag->LocalScale().x, 0.0f);

    s.moneyData.gold = 9000000000LL;  // beyond 32 bits
    s.moneyData.crystal = 77;
    h.SetMoneyText();
    EXPECT_EQ(game->Text("CommonCanvas/header/goldText"), "9000000000");
    EXPECT_EQ(game->Text("CommonCanvas/header/crystalText"), "77");
}

TEST_F(ShellTest, TalkBoxPagesThroughItsLinesThenTheMessageThenCloses) {
    Boot();
    // The boot may have left effects playing; unless they end first, the six effects counted at
    // the end would not all find a channel.
    LetSoundsEnd();
    TextPanel& t = *Canvas().textPanel;
    t.ShowText({"第一句", "第二句", "第三句"}, std::string("<color=yellow>获得了金币</color>"));
    game->Frames(1);
    EXPECT_TRUE(CommonCanvas::isSomeThingPanelOpen);
    EXPECT_EQ(game->Text("CommonCanvas/textPanel/boxButton/talkText"), "第一句");
    const char* path = "CommonCanvas/textPanel/boxButton";
    ASSERT_TRUE(game->Tap(path));
    EXPECT_EQ(t.talkText->PlainText(), "第二句");
    ASSERT_TRUE(game->Tap(path));
    EXPECT_EQ(t.talkText->PlainText(), "第三句");
    // No line is left after the third, so this tap swaps talkText for msgText instead of closing
    // the box.
    ASSERT_TRUE(game->Tap(path));
    EXPECT_FALSE(t.talkText->ActiveSelf());
    EXPECT_TRUE(t.msgText->ActiveSelf());
    EXPECT_EQ(t.msgText->GetText(), "<color=yellow>获得了金币</color>");
    EXPECT_EQ(t.msgText->PlainText(), "获得了金币");
    ASSERT_TRUE(game->Tap(path));
    EXPECT_FALSE(t.ActiveSelf());
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
    // One effect 14 when the talk opens, one per touch, and a second one as the box
    // resets for the message: six in all, on the six channels.
    EXPECT_EQ(ChannelsPlaying(14), 6);
}

TEST_F(ShellTest, TalkBoxWithoutLinesGoesStraightToItsEnd) {
    Boot();
    TextPanel& t = *Canvas().textPanel;
    // With neither lines nor a message there is nothing to page through, so the panel is closed
    // again before ShowText returns.
    t.ShowText({}, std::nullopt);
    EXPECT_FALSE(t.ActiveSelf());
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
    t.ShowText({}, std::string("只有一句"));
    EXPECT_TRUE(t.ActiveSelf());
    EXPECT_EQ(t.msgText->PlainText(), "只有一句");
    t.PressBoxButton();
    EXPECT_FALSE(t.ActiveSelf());
}

TEST_F(ShellTest, EscClosesThePanelOnTop) {
    Boot();
    // The home panel opens first and the text panel second, so the first Esc must close only the
    // text panel and the second the one beneath it.
    Canvas().goHomePanel->Init();
    Canvas().textPanel->ShowMsgText("你好");
    game->PressEscape();
    EXPECT_FALSE(Canvas().textPanel->ActiveSelf());
    EXPECT_TRUE(Canvas().goHomePanel->ActiveSelf());
    game->PressEscape();
    EXPECT_FALSE(Canvas().goHomePanel->ActiveSelf());
    EXPECT_FALSE(CommonCanvas::isSomeThingPanelOpen);
}
