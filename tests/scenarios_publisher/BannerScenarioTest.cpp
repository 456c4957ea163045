// The banner the game draws in a scene with the ad service's object, on local data: no
// picture is ever fetched from the network here.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "game/publisher/AdmobManager.h"
#include "game/publisher/BrelmoBanner.h"
#include "game/publisher/DesktopHost.h"
#include "game/publisher/PublisherInstall.h"
#include "tests/support/ScenarioGame.h"

namespace {

// Plays the banner in a running game whose picture fetch is replaced by a lambda, so a test
// decides which bytes arrive or that the fetch fails. BannerGame starts the game, stores banner
// data and installs the fetcher; PlaceAdService then spawns the ad object that asks for the
// picture, so `fail` or the stored data can still be changed between the two. Results are read
// from the widgets under kStrip, the fetched addresses and the host's call counts.
const std::string kStrip = "BrelmoBanner/strip";
const char* const kUrl = "https://127.0.0.1/banner.png";

TEST(Banner, SizeFollowsTheScreen) {
    struct Case {
        float w, h, bannerH;
    };
    // Three of the cases fill the width: 540 gives a height of 84.375. The 1000x1300 and 400x560
    // screens get heights of 50 and 60 instead, so their strips are 320 and 384 wide, narrower
    // than the screen.
    for (const Case& c :
         {Case{540, 960, 540 * 5.0f / 32}, Case{1000, 1300, 50}, Case{1000, 1000, 1000 * 5.0f / 32},
          Case{400, 560, 60}, Case{400, 400, 400 * 5.0f / 32}}) {
        const Vec2 s = BrelmoBanner::BannerSize(c.w, c.h);
        EXPECT_FLOAT_EQ(s.y, c.bannerH) << c.w << "x" << c.h;
        // The strip keeps a 32:5 shape, and 6.4 is 32 / 5.
        EXPECT_FLOAT_EQ(s.x, 6.4f * c.bannerH);
    }
}

// A game whose banner data names kUrl, served from `picture` by a local fetcher.
struct BannerGame {
    ScenarioGame game;
    std::string picture;
    std::vector<std::string> fetched;
    bool fail = false;

    explicit BannerGame(const std::string& name, const std::string& url = kUrl)
        : game([&] {
              ScenarioGame::Options o;
              o.name = name;
              o.fixtures = "battle";
              o.render = true;  // real pictures to serve and decode
              return o;
          }()) {
        const auto shot = game.DataDir() / "shot.png";
        EXPECT_TRUE(game.Driver().Screenshot(shot.string()));
        picture = *Paths::ReadFile(shot);
        // Inside the raw string \n stays two characters; parsing the JSON turns them into the line
        // break expected in desText.
        SettingsStore::Current().SetString(
            BrelmoBanner::kDataKey,
            R"({"url": ")" + url + R"(", "title": "勇者之塔", "des": "新的冒险\n现在开始"})");
        // The lambda holds `this`, so the BannerGame must stay where it was built while a banner
        // can still fetch.
        BrelmoBanner::s_fetcher = [this](const std::string& u, BrelmoBanner::Done done) {
            // Recorded before the failure check, so refused attempts count as fetches too.
            fetched.push_back(u);
            if (fail) {
                done(std::nullopt, "refused");
            } else {
                done(picture, {});
            }
        };
    }
    DesktopHost& Host() { return *InstalledDesktopHost(); }
    void PlaceAdService() {
        Engine::Spawn<AdmobManager>();
        game.Frames(2);
    }
};

TEST(Banner, ShownClosedRefreshedAndClicked) {
    BannerGame b("banner");
    b.PlaceAdService();
    ASSERT_TRUE(b.game.Shown(kStrip));
    EXPECT_EQ(b.fetched, std::vector<std::string>{kUrl});
    EXPECT_EQ(b.Host().CountCalls("bannerShow"), 1);
    EXPECT_EQ(b.game.Text(kStrip + "/titleText"), "勇者之塔");
    EXPECT_EQ(b.game.Text(kStrip + "/desText"), "新的冒险\n现在开始");
    EXPECT_TRUE(b.game.Shown(kStrip + "/closeSquare/mark"));
    // At the bottom centre, the full width of the canvas.
    const Rect r = Engine::FindWidget(kStrip)->rect;
    EXPECT_FLOAT_EQ(r.y + r.h, kCanvasHeight);
    EXPECT_FLOAT_EQ(r.w, kCanvasWidth);

    ASSERT_TRUE(b.game.Tap(kStrip + "/closeSquare"));
    EXPECT_FALSE(b.game.Shown(kStrip));
    EXPECT_EQ(b.Host().CountCalls("bannerClose"), 1);
    EXPECT_EQ(b.Host().CountCalls("bannerClick"), 0);

    // 299 seconds stop just short of the refresh and two more pass it, so the pair pins the delay
    // from both sides.
    b.game.Seconds(299);
    EXPECT_FALSE(b.game.Shown(kStrip));
    b.game.Seconds(2);
    EXPECT_TRUE(b.game.Shown(kStrip));  // refreshed after 300 s
    EXPECT_EQ(b.fetched.size(), 2u);
    EXPECT_EQ(b.Host().CountCalls("bannerShow"), 2);

    ASSERT_TRUE(b.game.Tap(kStrip + "/clickSquare"));
    EXPECT_EQ(b.Host().CountCalls("bannerClick"), 1);
    // A click also closes the strip, so the host hears of both; the first close came from
    // closeSquare.
    EXPECT_EQ(b.Host().CountCalls("bannerClose"), 2);
    EXPECT_FALSE(b.game.Shown(kStrip));
    EXPECT_EQ(b.Host().ShownOverlay(), DesktopHost::Overlay::Notice);  // the desktop says it is a stand-in
}

TEST(Banner, FailuresHideItAndRetryAfterTenSeconds) {
    BannerGame b("banner_fail");
    b.fail = true;
    b.PlaceAdService();
    EXPECT_FALSE(b.game.Shown(kStrip));
    EXPECT_EQ(b.Host().CountCalls("bannerShow"), 0);
    b.fail = false;
    // Nine seconds are too early for the retry; another 1.2 make 10.2 and pass it.
    b.game.Seconds(9);
    EXPECT_EQ(b.fetched.size(), 1u);
    b.game.Seconds(1.2f);
    EXPECT_EQ(b.fetched.size(), 2u);
    EXPECT_TRUE(b.game.Shown(kStrip));

    // Too small, too large, or not a picture: not shown.
    for (const std::string& bad :
         {std::string(100, 'x'), b.picture.substr(0, 100), std::string(BrelmoBanner::kMaxImageBytes + 1, 'x'),
          std::string(5000, 'x')}) {
        // The list of bad pictures was built before the loop began, so its cut-off copy comes from
        // the real screenshot and not from an earlier bad entry.
        b.picture = bad;
        b.game.Seconds(301);
        EXPECT_FALSE(b.game.Shown(kStrip)) << bad.size();
    }
}

TEST(Banner, OnlyAnHttpsAddressIsEverFetched) {
    for (const char* url :
         {"http://127.0.0.1/banner.png", "file:///etc/passwd", "https://", "ftp://127.0.0.1/x"}) {
        BannerGame b("banner_scheme", url);
        b.PlaceAdService();
        // Waits past the ten-second retry, so an address that is refused at first is not fetched
        // later either.
        b.game.Seconds(11);
        EXPECT_TRUE(b.fetched.empty()) << url;
        EXPECT_FALSE(b.game.Shown(kStrip)) << url;
    }
    BannerGame none("banner_none");
    // The constructor has already stored banner data, so it must be deleted before the ad service
    // is placed.
    SettingsStore::Current().Delete(BrelmoBanner::kDataKey);
    none.PlaceAdService();
    EXPECT_TRUE(none.fetched.empty());
    EXPECT_FALSE(none.game.Shown(kStrip));
}

}  // namespace
