// The publisher's services played through the real game on the desktop host: the title's
// start-up, the store and its prices, purchases and sharing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/Platform.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "engine/UIButton.h"
#include "engine/UIText.h"
#include "game/building/ShopPanel.h"
#include "game/publisher/Base64.h"
#include "game/publisher/BrelmoPayAndroidBridge.h"
#include "game/publisher/BrelmoStartup.h"
#include "game/publisher/DesktopHost.h"
#include "game/publisher/HostBridge.h"
#include "game/publisher/NewKakinManager.h"
#include "game/publisher/PublisherInstall.h"
#include "game/publisher/brelmojishi.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellScenes.h"
#include "tests/support/ScenarioGame.h"

namespace {

// The box inside the shop panel, not the panel itself: prices, buttons and texts hang directly
// under it.
const std::string kShop = "CommonCanvas/shopPanel/box";
// The privacy notice, the advert and the share notice use this same box, so one closeButton path
// serves for more than one kind of overlay.
const std::string kOverlay = "HostOverlay/box";
// Prices just two of the shop's five rows: crystal10 is row 0 and crystal777 is row 4. The third
// entry belongs to another product and has no row, and row 1 is left unpriced on purpose.
const char* const kSandbox = R"({"sandbox": true, "prices": {"com.brelmodev.Vorlane.crystal10": "6",
    "com.brelmodev.Vorlane.crystal777": "328", "com.other.game": "1"}})";

// Has to give the same folder as the game derives from its option name, or a config written here
// would never be read.
std::filesystem::path DataDirOf(const std::string& name) {
    return std::filesystem::path(VORLANE_BINARY_DIR) / "scenarios" / name;
}

// A game whose data folder holds `config` as the desktop host's file before it starts.
ScenarioGame::Options With(const std::string& name, std::string config, std::string firstScene = "Load",
                           std::function<void(SaveData&)> prepare = {}) {
    ScenarioGame::Options o;
    o.name = name;
    o.firstScene = std::move(firstScene);
    o.fixtures = "battle";
    // Captures copies, because the options outlive this call. The config file is written before
    // the test's own prepare runs, and an empty config writes no file, which leaves the host on
    // its defaults.
    o.prepare = [name, config, prepare](SaveData& s) {
        if (!config.empty()) std::ofstream(DataDirOf(name) / DesktopHostConfig::kFileName) << config;
        if (prepare) prepare(s);
    };
    return o;
}

DesktopHost& Host() {
    // Looked up on each call instead of being kept, because a test may reboot the game in between.
    // It needs a running game with the desktop host installed.
    return *InstalledDesktopHost();
}

// Records the log while it lives.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        // The callback holds this object's address, so a capture must stay where it was built.
        // Each message is copied, since a string_view does not own its text.
        Log::SetCapture([this](Log::Level, std::string_view m) { lines.emplace_back(m); });
    }
    // Must be cleared here, or the next log line would be written into a destroyed vector. It
    // clears the capture instead of restoring an earlier one, so two captures cannot be nested.
    ~LogCapture() { Log::SetCapture({}); }
    bool Has(const std::string& line) const {
        // Compares whole lines. A test that knows just part of a message has to search lines
        // itself.
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// Returns void because ASSERT macros need it. A failed ASSERT leaves this helper but not the
// calling test, which goes on to its own checks.
void OpenShop(ScenarioGame& game) {
    ASSERT_TRUE(game.Tap("CommonCanvas/menuButton"));
    ASSERT_TRUE(game.Tap("CommonCanvas/menuPanel/box/shopButton"));
    ASSERT_TRUE(game.Shown(kShop));
}

TEST(PublisherStartup, FirstStartShowsThePrivacyNoticeLaterStartsOnlyTheAdvert) {
    ScenarioGame game(With("startup", "", kTitleSceneName));
    EXPECT_EQ(Host().ShownOverlay(), DesktopHost::Overlay::Privacy);
    // With no stored first-start key the notice takes the place of the advert, while the price
    // table is asked for in the same start.
    EXPECT_EQ(Host().CountCalls("showPrivacy"), 1);
    EXPECT_EQ(Host().CountCalls("prads"), 0);
    EXPECT_EQ(Host().CountCalls("getPriceTable", "com.brelmodev.Vorlane"), 1);
    // The notice says what leaves the computer: nothing, on the embedded default.
    EXPECT_NE(game.Text(kOverlay + "/message").find("不会发送到任何地方"), std::string::npos);
    EXPECT_NE(game.Text(kOverlay + "/message").find("不会收费"), std::string::npos);
    // The video button sits on the title; no video can start while the notice is up, and
    // the button says so instead of doing nothing.
    auto* video = game.Get<UIButton>("TitleCanvas/videoBox/brelmojishi");
    EXPECT_EQ(video->Label()->GetText(), brelmojishi::kNoVideoLabel);
    EXPECT_FALSE(video->interactable);

    // The card leaves the start button free; started unread, it goes with the title and is
    // not counted as read: the next start shows it again.
    ASSERT_TRUE(game.Tap("TitleCanvas/startButton"));
    ASSERT_TRUE(game.WaitFor("CommonCanvas/menuButton"));
    game.Frames(1);
    EXPECT_EQ(Host().ShownOverlay(), DesktopHost::Overlay::None);
    // Checks that the key is absent, not merely zero: closing the notice is what writes it,
    // further down.
    EXPECT_FALSE(SettingsStore::Current().Has(BrelmoStartup::kFirstKey));
    // A reboot keeps the data folder, so the next start sees what this one stored.
    game.Reboot();
    EXPECT_EQ(Host().ShownOverlay(), DesktopHost::Overlay::Privacy);
    ASSERT_TRUE(game.Tap(kOverlay + "/closeButton"));
    game.Frames(1);
    EXPECT_EQ(SettingsStore::Current().GetInt(BrelmoStartup::kFirstKey), 1);
    EXPECT_EQ(game.Get<UIButton>("TitleCanvas/videoBox/brelmojishi")->Label()->GetText(), "观看");
    EXPECT_TRUE(game.Get<UIButton>("TitleCanvas/videoBox/brelmojishi")->interactable);

    game.Reboot();
    // The recorded calls begin anew with the reboot, so this is zero although the two earlier
    // starts showed the notice.
    EXPECT_EQ(Host().CountCalls("showPrivacy"), 0);
    EXPECT_EQ(Host().CountCalls("prads", "true"), 1);
    EXPECT_EQ(Host().ShownOverlay(), DesktopHost::Overlay::Interstitial);
}

TEST(PublisherStartup, ThePrivacyNoticeNamesTheConfiguredServerAndWhatGoesThere) {
    ScenarioGame game(With("startup_server", "", kTitleSceneName, [](SaveData&) {
        // Stored before the title comes up, so that the notice shown at start-up already includes
        // the address.
        SettingsStore::Current().SetString("mbaasServerUrl", "http://127.0.0.1:9");
    }));
    const std::string text = game.Text(kOverlay + "/message");
    EXPECT_NE(text.find("http://127.0.0.1:9"), std::string::npos);
    // Player ID, level, stats, weapon, armour, accessory, heroine and gold: a field dropped from
    // the notice fails here and is named in the message.
    for (const char* field : {"玩家ID", "等级", "能力值", "武器", "防具", "饰品", "女主角", "金币"}) {
        EXPECT_NE(text.find(field), std::string::npos) << field;
    }
    // The policy panel repeats the notice word for word under a heading, so the two texts cannot
    // drift apart.
    EXPECT_EQ(game.Text("TitleCanvas/praporiPanel/policyText"), "隐私说明\n\n" + text);
}

TEST(PublisherStore, TheTitlesPriceTableFillsTheShopOnlyFromASandboxStore) {
    {
        // Each game lives in its own block, so the first is gone before the second starts. The
        // host and the canvas are reached through globals.
        ScenarioGame game(With("prices_sandbox", kSandbox, kTitleSceneName));
        ASSERT_TRUE(game.Tap(kOverlay + "/closeButton"));
        ASSERT_TRUE(game.Tap("TitleCanvas/startButton"));
        ASSERT_TRUE(game.WaitFor("CommonCanvas/menuButton"));
        OpenShop(game);
        game.Frames(1);
        EXPECT_EQ(game.Text(kShop + "/price0"), "6元");
        EXPECT_EQ(game.Text(kShop + "/price4"), "328元");
        // crystal33 is missing from the sandbox table, so its row shows the placeholder and
        // borrows no price from a neighbour.
        EXPECT_EQ(game.Text(kShop + "/price1"), ShopPanel::kNoPrice);
        EXPECT_TRUE(game.Enabled(kShop + "/buyButton0"));
        EXPECT_NE(game.Text(kShop + "/storeText").find("不会收费"), std::string::npos);
    }
    {
        // The default desktop build sells nothing: the answer fails, the shop says why.
        ScenarioGame game(With("prices_none", "", kTitleSceneName));
        ASSERT_TRUE(game.Tap(kOverlay + "/closeButton"));
        ASSERT_TRUE(game.Tap("TitleCanvas/startButton"));
        ASSERT_TRUE(game.WaitFor("CommonCanvas/menuButton"));
        OpenShop(game);
        game.Frames(1);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(game.Text(kShop + "/price" + std::to_string(i)), ShopPanel::kNoPrice);
            EXPECT_FALSE(game.Enabled(kShop + "/buyButton" + std::to_string(i)));
        }
        EXPECT_EQ(game.Text(kShop + "/storeText"), "这个版本不能购买水晶");
        // Even asked directly, the desktop grants nothing.
        const int crystals = game.Save().moneyData.crystal;
        // Goes round the disabled button. The two frames that follow give an answer time to arrive
        // before the balance is compared.
        NewKakinManager::Instance().PressKakin(2);
        game.Frames(2);
        EXPECT_EQ(game.Save().moneyData.crystal, crystals);
    }
}

TEST(PublisherStore, MalformedPriceAnswersAreLoggedAndLeaveTheShopUsable) {
    ScenarioGame game(With("prices_bad", ""));
    LogCapture log;
    // The title's callback, as installed at start-up (the default host answers with a failure).
    BrelmoPayAndroidBridge::Instance().GetPriceTable(
        std::nullopt, [](const BrelmoMapData& t) { BrelmoPayAndroidBridge::s_shopMaplist = t.maplist; });
    game.Frames(1);
    // No value means that no table was received, which is different from a table with no entries.
    ASSERT_FALSE(BrelmoPayAndroidBridge::s_shopMaplist.get().has_value());
    for (
        const char* bad :
        {R"({"success": true, "value": "[{\"key\":1}"})", "not json",
         // pasted into {"maplist": ...} this would have become a second, chosen list
         R"({"success": true, "value": "[], \"maplist\": [{\"key\": \"com.brelmodev.Vorlane.crystal10\", \"value\": \"0\"}]"})",
         R"({"success": false, "value": "[]"})"}) {
        // The answers break at different depths. In the first, the outer object parses but the
        // list inside it lacks its closing bracket; the second is no JSON at all; the third tries
        // to smuggle a list in through the string; the fourth is well formed but reports failure.
        // The check follows without a frame in between, so the message is handled inside the call.
        HostBridge::SendMessage(BrelmoPayAndroidBridge::kObjectName, "SendToAndroidPriceMessage", bad);
        EXPECT_FALSE(BrelmoPayAndroidBridge::s_shopMaplist.get().has_value()) << bad;
    }
    EXPECT_TRUE(log.Has("brelmo getprice not json"));
    // A valid answer after four rejected ones must still get through: the callback survives bad
    // input, and crystal33 at "12" fills row 1.
    HostBridge::SendMessage(
        BrelmoPayAndroidBridge::kObjectName, "SendToAndroidPriceMessage",
        R"({"success": true, "value": "[{\"key\":\"com.brelmodev.Vorlane.crystal33\",\"value\":\"12\"}]"})");
    OpenShop(game);
    game.Frames(1);
    EXPECT_EQ(game.Text(kShop + "/price1"), "12元");
}

TEST(PublisherStore, SandboxPurchasesCreditOncePerTransactionWithThePresentsOfTheLargestPacks) {
    ScenarioGame game(With("purchase", kSandbox));
    LogCapture log;
    OpenShop(game);
    SaveData& s = game.Save();
    const int start = s.moneyData.crystal;
    ASSERT_TRUE(game.Tap(kShop + "/buyButton0"));
    game.Frames(1);
    EXPECT_EQ(s.moneyData.crystal, start + 10);
    EXPECT_EQ(game.Text(kShop + "/noticeText"), "购买成功：获得 10 个水晶");
    // The arguments are compared as text, so the order of the JSON keys matters: isConsumable,
    // name, purchaseID. The count of one also proves that a single tap asks the store once.
    EXPECT_EQ(
        Host().CountCalls("doPurchase", R"({"isConsumable":true,"name":"com.brelmodev.Vorlane.crystal10",)"
                                        R"("purchaseID":"com.brelmodev.Vorlane.crystal10"})"),
        1);
    // The store reports the same success again: nothing more, also after a restart.
    Host().RepeatLastPurchaseAnswer();
    game.Frames(2);
    EXPECT_EQ(s.moneyData.crystal, start + 10);
    EXPECT_EQ(game.Text(kShop + "/noticeText"), "这笔购买已经发放过了");

    // Pack 3 gives weapon 35, pack 4 armour 37 (the scene values); again raises them by one.
    ASSERT_FALSE(s.bukiSaveDataList[35]->getBoolInt);
    ASSERT_TRUE(game.Tap(kShop + "/buyButton3"));
    game.Frames(1);
    EXPECT_EQ(s.bukiSaveDataList[35]->getBoolInt, 1);
    // The first purchase of the pack hands the weapon over unraised; the second finds it owned and
    // raises it from 0 to 1. Crystals are credited both times.
    EXPECT_EQ(s.bukiSaveDataList[35]->plusAmount, 0);
    ASSERT_TRUE(game.Tap(kShop + "/buyButton3"));
    game.Frames(1);
    EXPECT_EQ(s.bukiSaveDataList[35]->plusAmount, 1);
    ASSERT_TRUE(game.Tap(kShop + "/buyButton4"));
    game.Frames(1);
    EXPECT_EQ(s.bouguSaveDataList[37]->getBoolInt, 1);
    // One pack 0, two of pack 3 and one pack 4 make 10 + 333 + 333 + 777 = 1453. The repeated
    // answer adds nothing.
    EXPECT_EQ(s.moneyData.crystal, start + 10 + 333 + 333 + 777);
    // The id ends in 4 because four purchases were made; repeating an answer did not use up a
    // number.
    EXPECT_TRUE(
        log.Has("brelmo getbuymessage " +
                std::string(R"({"message":"sandbox","produceid":"com.brelmodev.Vorlane.crystal777",)") +
                R"("success":"SUCCESS","transactionid":"sandbox-4"})"));

    game.Reboot();
    // Fetched again after the reboot, because the earlier reference belongs to the save from
    // before it.
    SaveData& again = game.Save();
    EXPECT_EQ(again.moneyData.crystal, start + 10 + 333 + 333 + 777);
    // The processed ids are read back from disk, so a purchase delivered again after a restart is
    // still recognised.
    EXPECT_TRUE(NewKakinManager::WasProcessed("sandbox-1"));
    // Crystals stop at the largest 32-bit value instead of wrapping.
    again.moneyData.crystal = 2147483647 - 5;
    // The balance is 5 below the limit, so a credit of 10 would overshoot by 5; it is cut to the
    // limit instead.
    NewKakinManager::Instance().ProcessPurchase(0, 10);
    EXPECT_EQ(again.moneyData.crystal, 2147483647);
}

// The credited record and its transaction id are one write: when the store refuses the
// id, the crystals are not kept either (in the game or on disk), so the purchase the store
// delivers again is credited exactly once.
TEST(PublisherStore, ACreditAndItsTransactionIdLandTogetherOrNotAtAll) {
    const std::string name = "purchase_atomic";
    const auto dir = DataDirOf(name);
    // The folder is cleared by hand because fresh is switched off below, which keeps the database
    // prepared here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // The settings file refuses the transaction list while the trigger is armed.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / SettingsStore::kFileName).c_str(), &db), SQLITE_OK);
        // The settings table is created ahead of the game so that the trigger has something to
        // attach to. ABORT backs out just the failing statement, so a save written earlier in the
        // same transaction disappears only if the whole transaction is rolled back. The flag in
        // armed lets the test lift the refusal later without touching the trigger.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                               "CREATE TABLE armed(on_ INTEGER);"
                               "INSERT INTO armed VALUES(1);"
                               "CREATE TRIGGER refuse BEFORE INSERT ON settings "
                               "WHEN NEW.key = 'brelmotransactions' AND (SELECT on_ FROM armed) = 1 "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ScenarioGame::Options o = With(name, kSandbox);
    // A fresh start would throw away the database with its trigger.
    o.fresh = false;
    ScenarioGame game(o);
    LogCapture log;
    OpenShop(game);
    const int start = game.Save().moneyData.crystal;
    // The raw stored text is kept, so the disk can be compared separately from the balance in
    // memory.
    const std::string stored = SettingsStore::Current().GetString("SaveData");
    // Calls the answer handler directly with a fixed id, so that the very same transaction can be
    // delivered again below. The fields are result, message, product and transaction id.
    NewKakinManager::Instance().OnBuyAnswer({"SUCCESS", "", "com.brelmodev.Vorlane.crystal10", "t-1"});
    game.Frames(1);
    EXPECT_EQ(game.Save().moneyData.crystal, start);
    EXPECT_EQ(SettingsStore::Current().GetString("SaveData"), stored);
    // If the id were remembered despite the failed write, the next delivery would be refused and
    // the player would never get the crystals.
    EXPECT_FALSE(NewKakinManager::WasProcessed("t-1"));
    EXPECT_EQ(game.Text(kShop + "/noticeText"), "购买未能保存：水晶没有发放，请稍后再试");

    // Disarmed, the store delivers the purchase again: credited once, and once only.
    game.Reboot();
    EXPECT_EQ(game.Save().moneyData.crystal, start);
    {
        // The game's own connection is closed before a second one changes the file; the reboot
        // below opens it again.
        SettingsStore::CloseCurrent();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / SettingsStore::kFileName).c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE armed SET on_ = 0", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    game.Reboot();
    // The same id arrives twice: the first delivery adds 10, the second is recognised and adds
    // nothing.
    for (int delivery = 0; delivery < 2; ++delivery) {
        NewKakinManager::Instance().OnBuyAnswer({"SUCCESS", "", "com.brelmodev.Vorlane.crystal10", "t-1"});
        game.Frames(1);
    }
    EXPECT_EQ(game.Save().moneyData.crystal, start + 10);
    // One more start from disk shows that both the credit and its id were stored, not just held in
    // memory.
    game.Reboot();
    EXPECT_EQ(game.Save().moneyData.crystal, start + 10);
    EXPECT_TRUE(NewKakinManager::WasProcessed("t-1"));
}

TEST(PublisherStore, AnswersOfEveryKindReachThePlayerAsOneLine) {
    ScenarioGame game(With("purchase_answers", kSandbox));
    LogCapture log;
    OpenShop(game);
    SaveData& s = game.Save();
    NewKakinManager& kakin = NewKakinManager::Instance();
    const std::string id = "com.brelmodev.Vorlane.crystal33";
    // One answer: the result text, the crystals it must add and the line the player must see.
    struct Case {
        const char* success;
        int credited;
        const char* notice;
    };
    int n = 0;
    for (const Case& c :
         {Case{"success", 33, "购买成功：获得 33 个水晶"}, Case{"Success", 33, "购买成功：获得 33 个水晶"},
          Case{"OK", 0, "购买失败：card declined"}, Case{"DEFERRED", 0, "购买等待确认：确认后水晶会自动发放"},
          Case{"FAILED", 0, "购买失败：card declined"}}) {
        const int before = s.moneyData.crystal;
        // Each answer gets an id of its own, t-1 to t-5, because a repeated id would be turned
        // away as already credited. The message is the same throughout, yet it reaches the player
        // just for the failures. Upper and lower case make no difference to "success", while "OK"
        // counts as a failure.
        BrelmoPayModelOutput a{c.success, "card declined", id, "t-" + std::to_string(++n)};
        kakin.OnBuyAnswer(a);
        game.Frames(1);
        EXPECT_EQ(s.moneyData.crystal, before + c.credited) << c.success;
        EXPECT_EQ(game.Text(kShop + "/noticeText"), c.notice) << c.success;
    }
    EXPECT_TRUE(log.Has("Purchase failed: " + id));
    EXPECT_TRUE(log.Has("card declined"));
    EXPECT_TRUE(log.Has("Purchase deferred: " + id));
    // A success naming a product that is not sold changes nothing.
    const int before = s.moneyData.crystal;
    // The id is new, so it is the unknown product that stops the credit, not the check for
    // repeats.
    kakin.OnBuyAnswer({"SUCCESS", "", std::string("com.other.crystal"), std::string("t-x")});
    EXPECT_EQ(s.moneyData.crystal, before);

    // Restored transactions are reported; consumable crystals are not given again.
    Host().ReportRestored();
    // Restoring goes through the host, and the two frames let its report reach the shop's notice
    // line.
    game.Frames(2);
    EXPECT_TRUE(log.Has("Transactions restored."));
    EXPECT_EQ(game.Text(kShop + "/noticeText"), "已恢复购买记录（水晶是消耗品，不会再次发放）");
    EXPECT_EQ(s.moneyData.crystal, before);
}

TEST(PublisherConfig, AFileThatFailsToParseFallsBackToTheDefaults) {
    // The object breaks off after its first entry. The sandbox flag stands in the readable part,
    // but nothing of a broken file is used.
    ScenarioGame game(With("config_bad", R"({"sandbox": true, )"));
    EXPECT_FALSE(Host().Config().sandbox);
    EXPECT_EQ(Host().Config().pack, "com.brelmodev.Vorlane");
    OpenShop(game);
    EXPECT_FALSE(game.Enabled(kShop + "/buyButton0"));
}

// A host file nested too deep, or too large, is moved aside before anything is built from
// it (its banner was once written back out recursively): the game starts on the defaults,
// and the next start does not meet the file again.
TEST(PublisherConfig, AFileBeyondTheJsonLimitsIsMovedAsideAndTheDefaultsAreUsed) {
    // The brackets balance, so this is well-formed JSON and just its depth of 100000 can get it
    // rejected.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string deepBanner;
    // Opens 100000 objects, each the value "a" of the one before; the next line puts 1 in the
    // innermost and closes them.
    for (int i = 0; i < 100000; ++i) deepBanner += R"({"a":)";
    deepBanner += "1" + std::string(100000, '}');
    // The first two files are too deep and the third is shallow but too large: 9u << 20 is 9437184
    // bytes of text in one string. All three ask for the sandbox, so a sandbox left off shows that
    // the file was not used.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"arrays", R"({"sandbox": true, "prices": )" + deep + "}"},
        {"banner", R"({"sandbox": true, "banner": )" + deepBanner + "}"},
        {"large", R"({"sandbox": true, "pack": ")" + std::string(9u << 20, 'p') + R"("})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Set up before the game, because the file is read and moved during start-up.
        LogCapture log;
        ScenarioGame game(With(std::string("config_limits_") + name, text));
        EXPECT_FALSE(Host().Config().sandbox);
        const auto file = game.DataDir() / DesktopHostConfig::kFileName;
        EXPECT_FALSE(std::filesystem::exists(file));
        // The file is renamed, not rewritten: its content must be found unchanged under the new
        // name.
        EXPECT_EQ(Paths::ReadFile(file.string() + ".unreadable.1"), text);
        // A single log line has to name both the old path and the new ending, so the user can find
        // the file.
        EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& l) {
            return l.find(file.string() + " is ") != std::string::npos &&
                   l.find(".unreadable.1") != std::string::npos;
        }));
    }
}

// Points the user's pictures folder at a folder of the test.
struct PicturesFolder {
    std::filesystem::path dir;
    std::string oldConfig;
    bool hadConfig = false;
    explicit PicturesFolder(const std::string& name) : dir(DataDirOf(name + "_pictures")) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Pictures");
        std::ofstream(dir / "user-dirs.dirs")
            << "XDG_PICTURES_DIR=\"" << (dir / "Pictures").string() << "\"\n";
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) {
            // Whether the variable was set is kept apart from its text, since unset and empty are
            // different states to restore.
            hadConfig = true;
            // Copied into a string, because the setenv below may invalidate the pointer that
            // getenv returned.
            oldConfig = c;
        }
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    // Puts the environment back so that later tests do not write into this folder.
    ~PicturesFolder() {
        if (hadConfig) {
            setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
};

TEST(PublisherShare, SharingSavesTheCaptureAndPutsTheExactTextOnTheClipboard) {
    PicturesFolder pictures("share");
    ScenarioGame::Options o = With("share", "");
    // The capture needs a drawn frame; the next test leaves rendering off and gets no picture.
    o.render = true;
    ScenarioGame game(o);
    // This level has to turn up in the shared text below.
    game.Save().heroSaveData.saveLevel = 1234;
    CommonCanvas::s_CommonCanvas.get()->OpenGameEndPanel();
    game.Frames(1);
    ASSERT_TRUE(game.Tap("CommonCanvas/gameEndPanel/box/tubuyakuButton"));
    EXPECT_TRUE(std::filesystem::exists(game.DataDir() / "image.png"));  // captured at the end of the frame
    EXPECT_EQ(Host().CountCalls("doShare"), 0);                          // one second later
    // Two seconds leave room for the one-second delay before the host is called.
    ASSERT_TRUE(game.WaitUntil([] { return Host().CountCalls("doShare") == 1; }, 2.0f));

    // The three arguments are the text, the link and the picture as Base64. The reference points
    // into the host's record of calls, so it is read before anything else is shared.
    const auto& args = Host().Calls().back().args;
    ASSERT_EQ(args.size(), 3u);
    const std::string text = "手机应用「Vorlane」 现在等级「Lv.1234」\n\n #Vorlane ";
    EXPECT_EQ(args[0], text);
    EXPECT_EQ(args[1], "https://vorlane.brelmodev.com/game/com.brelmodev.Vorlane/");
    const auto png = Base64::Decode(args[2]);
    ASSERT_TRUE(png.has_value());
    // A PNG file starts with one non-text byte followed by the letters "PNG", hence the offset of
    // 1.
    EXPECT_EQ(png->substr(1, 3), "PNG");

    EXPECT_EQ(Host().LastSharedPicture().parent_path(), pictures.dir / "Pictures");
    // The saved file must match the decoded argument byte for byte.
    EXPECT_EQ(Paths::ReadFile(Host().LastSharedPicture()), *png);
    // The text ends in a space and is joined to the link by a single line break; the text file
    // holds exactly the same.
    EXPECT_EQ(Platform::LastClipboardText(), text + "\n" + args[1]);
    EXPECT_EQ(Paths::ReadFile(Host().LastSharedText()), text + "\n" + args[1]);
    EXPECT_EQ(Host().ShownOverlay(), DesktopHost::Overlay::Notice);
    EXPECT_NE(Host().OverlayText().find(Host().LastSharedPicture().string()), std::string::npos);
    game.Frames(1);
    EXPECT_TRUE(game.Shown(kOverlay + "/message"));
}

TEST(PublisherShare, WithoutACaptureTheTextStillGoesOut) {
    PicturesFolder pictures("share_text");
    ScenarioGame game(With("share_text", ""));
    std::ofstream(game.DataDir() / "image.png") << "an old picture";  // must not be shared
    CommonCanvas::s_CommonCanvas.get()->OpenSns();
    ASSERT_TRUE(game.WaitUntil([] { return Host().CountCalls("doShare") == 1; }, 2.0f));
    // An empty third argument means there is no picture, so the old image.png was not picked up.
    EXPECT_EQ(Host().Calls().back().args.at(2), "");
    EXPECT_TRUE(Host().LastSharedPicture().empty());
    EXPECT_EQ(Paths::ReadFile(Host().LastSharedText()), Platform::LastClipboardText());
}

// Links and files planted at every name sharing ever used are left alone: the share goes
// to new files under names no one can guess, and the notice says where.
TEST(PublisherShare, PlantedLinksAndFilesAreNeverWrittenThrough) {
    PicturesFolder pictures("share_planted");
    const std::int64_t now = 1'800'000'000;
    // With the clock fixed, names built from the time can be worked out in advance.
    Time::SetUnixSecondsSource([] { return now; });
    const auto folder = pictures.dir / "Pictures";
    const auto target = pictures.dir / "victim.txt";
    std::ofstream(target) << "keep me";
    std::vector<std::filesystem::path> planted;
    // Two seconds either side of the fixed time make five stamps. Each has two extensions and four
    // names (plain, -2, -3, -4), 40 paths in all.
    for (std::int64_t t = now - 2; t <= now + 2; ++t) {
        for (const char* ext : {".png", ".txt"}) {
            const std::string stem = "Vorlane-" + std::to_string(t);
            planted.push_back(folder / (stem + ext));
            for (int n = 2; n <= 4; ++n) planted.push_back(folder / (stem + "-" + std::to_string(n) + ext));
        }
    }
    // Files, links to a file, and links to a name that does not exist yet.
    const auto absent = pictures.dir / "made-through-a-link";
    // The three kinds take turns along the list: 14 plain files, 13 links to an existing file and
    // 13 links to a name that does not exist.
    for (std::size_t i = 0; i < planted.size(); ++i) {
        if (i % 3 == 0) std::ofstream(planted[i]) << "planted";
        if (i % 3 == 1) std::filesystem::create_symlink(target, planted[i]);
        if (i % 3 == 2) std::filesystem::create_symlink(absent, planted[i]);
    }
    ScenarioGame::Options o = With("share_planted", "");
    o.render = true;
    ScenarioGame game(o);
    CommonCanvas::s_CommonCanvas.get()->OpenGameEndPanel();
    game.Frames(1);
    ASSERT_TRUE(game.Tap("CommonCanvas/gameEndPanel/box/tubuyakuButton"));
    ASSERT_TRUE(game.WaitUntil([] { return Host().CountCalls("doShare") == 1; }, 2.0f));
    // Clears the fixed time so that it does not carry over into later tests.
    Time::SetUnixSecondsSource({});

    // Writing through a link of the second kind would have changed this file; writing through one
    // of the third kind would have created the absent one.
    EXPECT_EQ(Paths::ReadFile(target), "keep me");
    EXPECT_FALSE(std::filesystem::exists(absent));
    for (std::size_t i = 0; i < planted.size(); ++i) {
        if (i % 3 == 0) {
            EXPECT_EQ(Paths::ReadFile(planted[i]), "planted") << planted[i];
        } else {
            // is_symlink looks at the link itself, so it also holds for the links whose target is
            // missing, where exists would say no.
            EXPECT_TRUE(std::filesystem::is_symlink(planted[i])) << planted[i];
        }
    }
    for (const auto& made : {Host().LastSharedPicture(), Host().LastSharedText()}) {
        SCOPED_TRACE(made.string());
        EXPECT_EQ(made.parent_path(), folder);
        EXPECT_FALSE(std::filesystem::is_symlink(made));
        // A new path is not enough by itself: the files made must lie in the same folder, be real
        // files and be named in the notice.
        EXPECT_TRUE(std::find(planted.begin(), planted.end(), made) == planted.end());
        EXPECT_NE(Host().OverlayText().find(made.string()), std::string::npos);
    }
    EXPECT_EQ(Paths::ReadFile(Host().LastSharedPicture())->substr(1, 3), "PNG");
    EXPECT_EQ(Paths::ReadFile(Host().LastSharedText()), Platform::LastClipboardText());
}

TEST(PublisherVideo, TheTitlesVideoButtonPaysTwoCrystalsThenCountsItsHalfHourDown) {
    std::int64_t now = 1'800'000'000;
    // Holds a reference to now, so the test moves the clock by changing the variable. The source
    // has to be cleared before now goes out of scope.
    Time::SetUnixSecondsSource([&now] { return now; });
    ScenarioGame game(With("title_video", "", kTitleSceneName, [](SaveData&) {
        SettingsStore::Current().SetInt(BrelmoStartup::kFirstKey, 1);  // the notice was read before
    }));
    const std::string button = "TitleCanvas/videoBox/brelmojishi";
    ASSERT_TRUE(game.Tap(kOverlay + "/closeButton"));  // the promotional advert
    const int crystals = game.Save().moneyData.crystal;
    EXPECT_EQ(game.Get<UIButton>(button)->Label()->GetText(), "观看");
    ASSERT_TRUE(game.Tap(button));
    EXPECT_EQ(Host().ShownOverlay(), DesktopHost::Overlay::RewardVideo);
    // Half a second beyond the video's length, so that the payment has been made when the balance
    // is read. The clock source stands still meanwhile.
    game.Seconds(DesktopHost::kVideoSeconds + 0.5f);
    EXPECT_EQ(game.Save().moneyData.crystal, crystals + 2);
    // The time of payment is what gets stored, and the countdown is worked out from it.
    EXPECT_EQ(SettingsStore::Current().GetString("brelmoadvwait"), std::to_string(now));
    now += 61;
    game.Frames(1);
    // 1800 - 61 leaves 1739 seconds, which is 28 minutes and 59 seconds.
    EXPECT_EQ(game.Get<UIButton>(button)->Label()->GetText(), "00:28:59");
    ASSERT_TRUE(game.Tap(button));  // waiting: no video
    EXPECT_EQ(Host().ShownOverlay(), DesktopHost::Overlay::None);
    // Brings the total to exactly 1800 seconds: the button is free again at the boundary, not one
    // second after it.
    now += 1800 - 61;
    game.Frames(1);
    EXPECT_EQ(game.Get<UIButton>(button)->Label()->GetText(), "观看");
    Time::SetUnixSecondsSource({});
}

TEST(PublisherVideo, AHostWithoutAVideoSaysSoAndPaysNothing) {
    ScenarioGame game(With("no_video", R"({"videoAvailable": false})"));
    OpenShop(game);
    const int crystals = game.Save().moneyData.crystal;
    ASSERT_TRUE(game.Tap(kShop + "/movieButton"));
    // Waits longer than a video would last, so a payment made at its end would already show.
    game.Seconds(DesktopHost::kVideoSeconds + 1);
    EXPECT_EQ(Host().ShownOverlay(), DesktopHost::Overlay::Notice);
    EXPECT_EQ(game.Save().moneyData.crystal, crystals);
}

TEST(Base64, EncodesAndDecodesTheStandardAlphabet) {
    // The lengths cover two, one and no padding characters, and the last pair brings in the slash
    // of the alphabet. The empty text must decode to an empty value, not to a failure.
    for (const auto& [raw, text] : std::vector<std::pair<std::string, std::string>>{{"", ""},
                                                                                    {"f", "Zg=="},
                                                                                    {"fo", "Zm8="},
                                                                                    {"foo", "Zm9v"},
                                                                                    {"foob", "Zm9vYg=="},
                                                                                    {"\xff\xfe", "//4="}}) {
        EXPECT_EQ(Base64::Encode(raw), text);
        EXPECT_EQ(Base64::Decode(text), raw);
    }
    // In order: a length that is not a multiple of four, a lone character before the padding, a
    // character after the padding, and one from outside the alphabet.
    for (const char* bad : {"Zg=", "Z===", "Zg=a", "Zm9v!A=="}) EXPECT_FALSE(Base64::Decode(bad)) << bad;
}

}  // namespace
