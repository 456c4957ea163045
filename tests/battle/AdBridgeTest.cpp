/*
 * Drives the ad calls end to end: a request goes through the shared BrelmoADS to the installed
 * host, and the answer comes back as a message to the callback the caller passed. The first
 * fixture puts a DesktopHost behind the bridge and moves it on in counted frames of 1/30 s, so the
 * end of a video is plain arithmetic. The second adds a running engine and a clock set by hand,
 * for the cooldown button and the scene's ad manager.
 */
#include <gtest/gtest.h>

#include "engine/MainThreadQueue.h"
#include "game/publisher/BrelmoADS.h"
#include "game/publisher/DesktopHost.h"
#include "game/shell/GameStatic.h"

namespace {

class AdBridgeTest : public testing::Test {
protected:
    void SetUp() override {
        // Statics outlive a single test, so they are reset and the queue is emptied before this
        // test's host goes in.
        GameStatics::ResetAll();
        MainThreadQueue::Instance().Drain();
        HostBridge::Install(&host);
    }
    void TearDown() override { GameStatics::ResetAll(); }

    // The host moves first and the queue is drained after it, so whatever an update queues runs
    // within the same frame. 30 frames make one second; no engine frame runs here.
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            host.Update(1.0f / 30.0f);
            MainThreadQueue::Instance().Drain();
        }
    }

    DesktopHost host;
};

TEST_F(AdBridgeTest, WatchedVideoReportsOneRewardToken) {
    std::vector<std::string> got;
    BrelmoADS::Instance().ReadyVideoAdShow(true, [&](const std::string& m) { got.push_back(m); });
    EXPECT_EQ(host.ShownOverlay(), DesktopHost::Overlay::RewardVideo);
    EXPECT_EQ(host.VideoSecondsLeft(), 5);
    // 120 frames are 4 s of the 5 s video, so the reward must still be outstanding.
    RunFrames(30 * 4);
    EXPECT_TRUE(got.empty());
    EXPECT_GT(host.VideoSecondsLeft(), 0);
    // 151 frames in total make 5.03 s; the one beyond 150 absorbs rounding in the summed 1/30
    // steps.
    RunFrames(31);
    ASSERT_EQ(got, std::vector<std::string>{BrelmoADS::kRewardMessage});
    EXPECT_TRUE(BrelmoADS::IsRewardMessage(got[0]));
    EXPECT_EQ(host.ShownOverlay(), DesktopHost::Overlay::None);
    // Ten more seconds would expose a second report for the same video.
    RunFrames(300);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(AdBridgeTest, VideoClosedEarlyReportsNothing) {
    int calls = 0;
    BrelmoADS::Instance().ReadyVideoAdShow(true, [&](const std::string&) { ++calls; });
    RunFrames(60);
    // Closed after 2 s of 5; the ten seconds that follow show that the video does not finish in
    // the background.
    host.CloseOverlay();
    RunFrames(300);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(host.CountCalls("readyVideoAdShow", "true"), 1);
}

TEST_F(AdBridgeTest, OnlyTheHostSuccessBecomesTheToken) {
    std::vector<std::string> got;
    auto& ads = BrelmoADS::Instance();
    ads.ReadyVideoAdShow(false, [&](const std::string& m) { got.push_back(m); });
    // No frames run in this test, so the tokens come only from these hand-sent messages, and they
    // reach the callback without a drain.
    HostBridge::SendMessage(BrelmoADS::kObjectName, "SendToAndroidMovieReward", "BRELMOFAIL");
    HostBridge::SendMessage(BrelmoADS::kObjectName, "ReadyVideoAdCallBack", "closed");
    HostBridge::SendMessage(BrelmoADS::kObjectName, "SendToAndroidMovieReward", "BRELMOSUCCESS");
    // Only the reward token reaches the caller.
    EXPECT_EQ(got, std::vector<std::string>{BrelmoADS::kRewardMessage});
    // An empty callback keeps the stored one.
    ads.ReadyVideoAdShow(false, nullptr);
    // The stored callback survives its first delivery, so this second success lands in the same
    // list.
    ads.SendToAndroidMovieReward("BRELMOSUCCESS");
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(AdBridgeTest, InterstitialIsAClosableOverlayAndQueriesAnswer) {
    auto& ads = BrelmoADS::Instance();
    EXPECT_TRUE(ads.ReadyVideoAdIsReady());
    EXPECT_TRUE(ads.IntersAdIsReady());
    ads.IntersAdShow(true, nullptr);
    EXPECT_EQ(host.ShownOverlay(), DesktopHost::Overlay::Interstitial);
    // 20 s pass without closing it: unlike the video, the interstitial has no end of its own.
    RunFrames(600);
    EXPECT_EQ(host.ShownOverlay(), DesktopHost::Overlay::Interstitial);
    host.CloseOverlay();
    EXPECT_EQ(host.ShownOverlay(), DesktopHost::Overlay::None);
    EXPECT_EQ(host.CountCalls("intersAdShow", "true"), 1);
}

TEST_F(AdBridgeTest, WithoutAHostNothingHappens) {
    HostBridge::Install(nullptr);
    int calls = 0;
    BrelmoADS::Instance().ReadyVideoAdShow(true, [&](const std::string&) { ++calls; });
    EXPECT_FALSE(BrelmoADS::Instance().ReadyVideoAdIsReady());
    EXPECT_EQ(calls, 0);
}

}  // namespace

// The cooldown button of the reward video, in a bare engine world with an in-memory store.
#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "game/publisher/AdmobManager.h"
#include "game/publisher/brelmojishi.h"
#include "game/shell/SaveData.h"

namespace {

class VideoButtonTest : public AdBridgeTest {
protected:
    // The clock is in place before the engine starts, so nothing spawned later sees the real time.
    void SetUp() override {
        AdBridgeTest::SetUp();
        SettingsStore::SetCurrent(nullptr);
        SaveData::DropInstance();
        Time::SetUnixSecondsSource([this] { return now; });
        Engine::Start({});
    }
    // The engine stops while clock and save still exist. The clock source captures this fixture
    // and must be gone before the fixture is destroyed.
    void TearDown() override {
        Engine::Shutdown();
        Time::SetUnixSecondsSource(nullptr);
        SaveData::DropInstance();
        AdBridgeTest::TearDown();
    }
    // Unix seconds that move only when a test adds to them; RunFrames leaves them alone.
    std::int64_t now = 1'700'000'000;
};

TEST_F(VideoButtonTest, CountsDownHalfAnHourBetweenVideos) {
    EXPECT_EQ(brelmojishi::LabelFor(0), "观看");
    // Minutes and seconds are not padded: 65 s is 1 minute and 5 seconds, hence "00:1:5".
    EXPECT_EQ(brelmojishi::LabelFor(1800), "00:30:0");
    EXPECT_EQ(brelmojishi::LabelFor(65), "00:1:5");

    auto* button = Engine::Spawn<brelmojishi>();
    const int crystals = SaveData::Instance().moneyData.crystal;
    button->movie();
    RunFrames(200);  // the stand-in video plays out
    EXPECT_EQ(SaveData::Instance().moneyData.crystal, crystals + 2);
    EXPECT_EQ(SaveData::Instance().dougaGetBoolInt, 1);
    // The wait is stored as the time of the reward, in decimal text, not as a remaining duration.
    EXPECT_EQ(SettingsStore::Current().GetString("brelmoadvwait"), std::to_string(now));

    // 1799 of the 1800 seconds have passed, so one is left; the label changes in an engine frame.
    now += 1799;
    Engine::Get().Frame(1.0f / 30.0f);
    EXPECT_EQ(button->Label()->GetText(), "00:0:1");
    button->movie();  // still waiting: no video
    EXPECT_EQ(host.CountCalls("readyVideoAdShow", "true"), 1);
    // Exactly 1800 s is already enough to make the button ready again.
    now += 1;
    Engine::Get().Frame(1.0f / 30.0f);
    EXPECT_EQ(button->Label()->GetText(), "观看");
}

TEST_F(VideoButtonTest, AnAbandonedVideoPaysNothingAndKeepsTheButtonReady) {
    auto* button = Engine::Spawn<brelmojishi>();
    const int crystals = SaveData::Instance().moneyData.crystal;
    button->movie();
    RunFrames(30);
    host.CloseOverlay();
    RunFrames(200);
    EXPECT_EQ(SaveData::Instance().moneyData.crystal, crystals);
    // No stored time means that no cooldown has begun.
    EXPECT_FALSE(SettingsStore::Current().Has("brelmoadvwait"));
}

TEST_F(VideoButtonTest, TheSceneAdServicePreloadsAndShowsInterstitials) {
    auto* manager = Engine::Spawn<AdmobManager>();
    // Both preloads are requested by the spawn itself, before any frame.
    EXPECT_EQ(host.CountCalls("readyVideoAdReady"), 1);
    EXPECT_EQ(host.CountCalls("intersAdReady"), 1);
    ASSERT_EQ(AdmobManager::Find(), manager);
    manager->IntersAdShow();
    EXPECT_EQ(host.ShownOverlay(), DesktopHost::Overlay::Interstitial);
}

}  // namespace
