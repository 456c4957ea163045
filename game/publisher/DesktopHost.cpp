/*
 * Plays the publisher's host on the desktop: it answers the game's named operations and shows
 * adverts, notices and the privacy text as overlays. Call() is the single entry; it returns short
 * facts directly, while store answers, the video reward and the closing of the privacy notice are
 * posted to the main thread queue and reach the game later through HostBridge::SendMessage. One
 * overlay is up at a time, held in m_overlay, which Call, Update, CloseOverlay and the share's
 * answer all change. Update must run each frame for a video to end. The configuration decides
 * whether the store and the videos are on offer.
 */
#include "game/publisher/DesktopHost.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/FileOffer.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "engine/Time.h"
#include "game/publisher/Base64.h"
#include "game/publisher/BrelmoADS.h"
#include "game/publisher/BrelmoPayAndroidBridge.h"
#include "game/shell/TitleMaster.h"

using nlohmann::json;

namespace {

constexpr const char* kNotAvailable = "purchases are not available on this build";
// Settings store key: the sandbox store's transaction counter, so ids stay unique across runs.
constexpr const char* kSandboxSerialKey = "desktopSandboxSerial";

// The three strings are taken by value and moved into the task, because it runs after the caller's
// own strings have gone.
void Post(std::string object, std::string method, std::string message) {
    // Like the phone's services, answers arrive between frames.
    MainThreadQueue::Instance().Post(
        [object = std::move(object), method = std::move(method), message = std::move(message)] {
            HostBridge::SendMessage(object, method, message);
        });
}

}  // namespace

bool DesktopHostConfig::FromJson(const std::string& text, DesktopHostConfig& out, std::string* error) {
    std::string reason;
    const json doc = ParseJsonLimited(text, &reason);
    if (doc.is_discarded() || !doc.is_object()) {
        // The reason is worded to follow the file's name in Load's log line. A broken limit
        // becomes "is " plus the limit's text; other failures give "not a JSON object".
        if (error) *error = doc.is_discarded() && reason != "not JSON" ? "is " + reason : "not a JSON object";
        return false;
    }
    // Built from fresh defaults and moved to `out` only at the end, so a failure leaves `out`
    // untouched and a success resets the keys the text does not name.
    DesktopHostConfig c;
    auto str = [&](const char* key, std::string& field) {
        auto it = doc.find(key);
        if (it != doc.end() && it->is_string()) field = it->get<std::string>();
    };
    auto flag = [&](const char* key, bool& field) {
        auto it = doc.find(key);
        if (it != doc.end() && it->is_boolean()) field = it->get<bool>();
    };
    str("pack", c.pack);
    flag("sandbox", c.sandbox);
    str("sandboxAnswer", c.sandboxAnswer);
    flag("videoAvailable", c.videoAvailable);
    if (auto it = doc.find("prices"); it != doc.end() && it->is_object()) {
        for (const auto& [id, price] : it->items()) {
            // A price that is not a string is skipped alone; the other products keep theirs.
            if (price.is_string()) c.prices[id] = price.get<std::string>();
        }
    }
    if (auto it = doc.find("banner"); it != doc.end() && it->is_object()) c.bannerJson = it->dump();
    out = std::move(c);
    return true;
}

// Ends in one of four ways: no file gives the defaults silently, a file over the limits is moved
// aside, one that cannot be read or parsed stays in place with a warning, and a good one is used.
DesktopHostConfig DesktopHostConfig::Load(const std::filesystem::path& dataDir) {
    DesktopHostConfig c;
    const auto file = dataDir / kFileName;
    if (!std::filesystem::exists(file)) return c;
    // A file beyond the JSON limits (a large one is not even read) is kept aside, so that
    // the next start does not meet it again.
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file, ec);
    // If the size cannot be found, the reason stays empty and reading is still tried. A size over
    // the limit sets the reason, which skips the read below.
    std::string reason = ec ? std::string() : JsonLimits::CheckSize(bytes);
    const auto text = reason.empty() ? Paths::ReadFile(file) : std::nullopt;
    if (text) reason = JsonLimits::Check(*text);
    if (!reason.empty()) {
        const auto kept = Paths::KeepAside(file);
        Log::Error("desktop host: {} is {}; it was {} and the defaults are used", file.string(), reason,
                   kept ? "moved to " + kept->string() : std::string("left in place"));
        return DesktopHostConfig{};
    }
    // This wording serves when there is no text at all; FromJson replaces it when the text was
    // read but rejected.
    std::string error = "cannot be read";
    if (!text || !FromJson(*text, c, &error)) {
        Log::Warn("desktop host: {} {}; the defaults are used", file.string(), error);
        return DesktopHostConfig{};
    }
    return c;
}

DesktopHost::DesktopHost() : DesktopHost(DesktopHostConfig{}) {}

DesktopHost::DesktopHost(DesktopHostConfig config) {
    Configure(std::move(config));
}

void DesktopHost::Configure(DesktopHostConfig config) {
    m_config = std::move(config);
    // The banner the game draws comes from this settings key.
    if (m_config.bannerJson) SettingsStore::Current().SetString("bannerData", *m_config.bannerJson);
}

// Returns "true" or "false" for readiness, text for getBrelmoInfo and storeMode, and an empty
// string for the rest, whose outcome shows as an overlay or a later message.
std::string DesktopHost::Call(std::string_view operation, const std::vector<std::string>& args) {
    // Readiness questions change nothing and are asked every frame (the title's video
    // button): they are answered without being recorded.
    // No video can start while another of the host's overlays is up.
    if (operation == "readyVideoAdIsReady")
        return m_config.videoAvailable && m_overlay == Overlay::None ? "true" : "false";
    if (operation == "intersAdIsReady") return "true";
    // Recorded before any check, so a request that is then refused or unknown still counts.
    m_calls.push_back({std::string(operation), args});
    // The show operations act only when their first argument is the word "true"; no argument means
    // no.
    const bool yes = !args.empty() && args[0] == "true";
    if (operation == "readyVideoAdReady" || operation == "intersAdReady") return {};
    if (operation == "readyVideoAdShow") {
        // A video asked for while an overlay is up is dropped without a notice or a message to the
        // game.
        if (!yes || m_overlay != Overlay::None) return {};
        if (!m_config.videoAvailable) {
            ShowNotice("奖励视频（演示）", "现在没有可以播放的视频，\n没有奖励。");
            return {};
        }
        m_overlay = Overlay::RewardVideo;
        m_videoLeft = kVideoSeconds;
        return {};
    }
    if (operation == "intersAdShow" || operation == "prads") {
        if (yes && m_overlay == Overlay::None) m_overlay = Overlay::Interstitial;
        return {};
    }
    if (operation == "bannerShow" || operation == "bannerClose") return {};
    if (operation == "bannerClick") {
        ShowNotice("广告（演示）", "这是演示横幅，\n点击不会打开任何网页。");
        return {};
    }
    if (operation == "getBrelmoInfo") return json{{"pack", m_config.pack}}.dump();
    if (operation == "showPrivacy") {
        m_overlay = Overlay::Privacy;
        m_title = "隐私说明";
        m_text = TitleMaster::PolicyText();
        return {};
    }
    // A real store is not on offer here, so the bridge's StoreMode gives Sandbox or None with this
    // host.
    if (operation == "storeMode") return m_config.sandbox ? "sandbox" : "none";
    if (operation == "getPriceTable") {
        AnswerPrices("SendToAndroidPriceMessage", false);
        return {};
    }
    if (operation == "getRestoreTable") {
        AnswerPrices("SendToAndroidRestoreMessage", true);
        return {};
    }
    if (operation == "doPurchase") {
        Purchase(args.empty() ? std::string() : args[0]);
        return {};
    }
    if (operation == "doShare") {
        Share(args);
        return {};
    }
    Log::Info("desktop host: \"{}\" is not offered on the desktop", operation);
    return {};
}

// Builds the answer that the bridge's ParseTableMessage reads. With the sandbox off, "success" is
// false and the game's table callback is not run. With it on, a restore succeeds with an empty
// table, and a price table holds one pair for each configured price.
void DesktopHost::AnswerPrices(const std::string& method, bool restore) {
    json answer = {{"brelmotype", restore ? "restore" : "price"}};
    if (!m_config.sandbox) {
        answer["success"] = false;
        answer["errors"] = kNotAvailable;
        answer["value"] = "[]";
    } else {
        json pairs = json::array();
        if (!restore) {
            for (const auto& [id, price] : m_config.prices) pairs.push_back({{"key", id}, {"value", price}});
        }
        answer["success"] = true;
        answer["errors"] = "";
        // Dumped on its own first, because the bridge expects the array as text inside a string,
        // not as a nested array.
        answer["value"] = pairs.dump();
    }
    Post(BrelmoPayAndroidBridge::kObjectName, method, answer.dump());
}

// Each request gets an answer: a product that cannot be read is answered too, with an empty
// "produceid".
void DesktopHost::Purchase(const std::string& productJson) {
    const json product = ParseJsonLimited(productJson);
    std::string id;
    if (product.is_object() && product.contains("purchaseID") && product["purchaseID"].is_string()) {
        id = product["purchaseID"].get<std::string>();
    }
    json answer = {{"produceid", id}};
    if (!m_config.sandbox) {
        // Nothing is sold on the desktop and no crystal is granted for nothing.
        answer["success"] = "FAILED";
        answer["message"] = kNotAvailable;
    } else {
        SettingsStore& s = SettingsStore::Current();
        // The counter starts at 0, so the first id is "sandbox-1" and the next "sandbox-2".
        // Declined and deferred answers use up a number as well.
        const int serial = s.GetInt(kSandboxSerialKey, 0) + 1;
        s.SetInt(kSandboxSerialKey, serial);
        answer["success"] = m_config.sandboxAnswer;
        answer["message"] =
            m_config.sandboxAnswer == "FAILED" ? "sandbox: the purchase was declined" : "sandbox";
        answer["transactionid"] = "sandbox-" + std::to_string(serial);
    }
    // Kept word for word, so that RepeatLastPurchaseAnswer sends the same "transactionid" and the
    // game can tell a repeat from a new purchase.
    m_lastPurchaseAnswer = answer.dump();
    Post(BrelmoPayAndroidBridge::kObjectName, "SendToAndroidBuyMessage", m_lastPurchaseAnswer);
}

void DesktopHost::RepeatLastPurchaseAnswer() {
    if (m_lastPurchaseAnswer.empty()) return;
    Post(BrelmoPayAndroidBridge::kObjectName, "SendToAndroidBuyMessage", m_lastPurchaseAnswer);
}

void DesktopHost::ReportRestored() {
    AnswerPrices("SendToAndroidRestoreMessage", true);
}

std::filesystem::path DesktopHost::PicturesDir() {
    // The XDG pictures folder from user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures".
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path dirs;
    // When XDG_CONFIG_HOME is set, only that folder is looked at; the one under HOME is not tried
    // after it.
    if (config && *config) {
        dirs = std::filesystem::path(config) / "user-dirs.dirs";
    } else if (home && *home) {
        dirs = std::filesystem::path(home) / ".config" / "user-dirs.dirs";
    }
    if (!dirs.empty()) {
        if (auto text = Paths::ReadFile(dirs)) {
            std::size_t at = text->find("XDG_PICTURES_DIR=\"");
            if (at != std::string::npos) {
                // Steps over the 18 characters of XDG_PICTURES_DIR=" to the first character of the
                // value.
                at += 18;
                const std::size_t end = text->find('"', at);
                std::string value = text->substr(at, end == std::string::npos ? std::string::npos : end - at);
                // With HOME as /home/u, the value $HOME/Pictures loses its first 5 characters and
                // becomes /home/u/Pictures.
                if (value.rfind("$HOME", 0) == 0) value = std::string(home ? home : "") + value.substr(5);
                std::error_code ec;
                // Only a folder that exists is taken. The error code keeps a path that cannot be
                // examined from throwing, and the data folder is used instead.
                if (!value.empty() && std::filesystem::is_directory(value, ec)) return value;
            }
        }
    }
    return Paths::DataDir();
}

// The arguments are the text, the address and the picture as Base64, in that order; missing ones
// count as empty.
void DesktopHost::Share(const std::vector<std::string>& args) {
    const std::string text = !args.empty() ? args[0] : std::string();
    const std::string url = args.size() > 1 ? args[1] : std::string();
    const std::string image = args.size() > 2 ? args[2] : std::string();
    FileOffer::Request offer;
    offer.folder = PicturesDir();
    // On the desktop: new files under names no one can guess, never through anything planted.
    offer.stem = "Vorlane-" + std::to_string(Time::UnixSeconds());
    offer.extension = ".png";
    offer.mimeType = "image/png";
    // A picture that does not decode leaves the bytes empty, and the share goes on with the text
    // alone.
    if (const auto bytes = Base64::Decode(image); !image.empty() && bytes) offer.bytes = *bytes;
    offer.text = url.empty() ? text : text + "\n" + url;
    // Cleared before the offer, so the paths of an earlier share are not taken for this one's
    // while its answer is pending.
    m_sharedPicture.clear();
    m_sharedText.clear();
    const bool picture = !offer.bytes.empty();
    FileOffer::Offer(offer, [this, alive = std::weak_ptr<char>(m_alive), picture,
                             folder = offer.folder](FileOffer::Result r) {
        // Must come before any use of `this`: the weak pointer expires with the host, and the
        // members go with it.
        if (alive.expired()) return;
        m_sharedPicture = r.file;
        m_sharedText = r.textFile;
        if (!r.error.empty()) Log::Warn("desktop host: the share did not go out whole: {}", r.error);
        auto [title, notice] = ShareNotice(r, picture, folder);
        ShowNotice(std::move(title), std::move(notice));
    });
}

std::pair<std::string, std::string> DesktopHost::ShareNotice(const FileOffer::Result& r, bool picture,
                                                             const std::filesystem::path& folder) {
    using FileOffer::Way;
    // Used by the downloaded and copied cases. The saved case words its own clipboard line,
    // because there the text may have gone to a file instead.
    const std::string copied = r.textCopied ? "\n文字已复制到剪贴板" : "\n剪贴板不可用，文字没有复制";
    switch (r.way) {
        case Way::Saved: {
            std::string where;
            if (!picture) {
                where = "没有截图可以保存";
            } else if (r.file.empty()) {
                where = "图片无法保存到 " + folder.string();
            } else {
                where = "图片已保存到：\n" + r.file.string();
            }
            where += r.textCopied ? "\n文字已复制到剪贴板" : "\n剪贴板不可用";
            // Continues the clipboard line. With no picture, no clipboard and a text file, the
            // notice reads: 没有截图可以保存, then 剪贴板不可用，文字已保存到：, then the file's path.
            if (!r.textFile.empty()) where += "，文字已保存到：\n" + r.textFile.string();
            return {"分享（桌面版）", where};
        }
        case Way::Shared:
            return {"分享", picture ? "图片和文字已分享。" : "文字已分享。"};
        case Way::Downloaded:
            return {"分享", "图片已下载为：\n" + r.name + copied};
        case Way::Copied:
            return {"分享", "没有截图可以分享" + copied};
        case Way::Cancelled:
            return {"分享", "已取消分享，没有发送任何内容。"};
        // Leaves the switch for the failure notice below, which also serves as the return for a
        // value not listed here.
        case Way::Failed:
            break;
    }
    return {"分享", picture ? "无法分享：这个浏览器不允许分享或下载图片。"
                            : "无法分享：没有截图，这个浏览器也不允许写入剪贴板。"};
}

void DesktopHost::ShowNotice(std::string title, std::string text) {
    // The notice is dropped, not kept for after the video.
    if (m_overlay == Overlay::RewardVideo) return;  // a running video keeps the screen
    m_overlay = Overlay::Notice;
    m_title = std::move(title);
    m_text = std::move(text);
}

void DesktopHost::Update(float dt) {
    if (m_overlay != Overlay::RewardVideo) return;
    m_videoLeft -= dt;
    if (m_videoLeft <= 0.0f) {
        // The overlay is cleared before the reward is posted, so the game can start another video
        // while handling it. It also makes the next Update return at once, which keeps the reward
        // to one per video.
        m_overlay = Overlay::None;
        m_videoLeft = 0.0f;
        ReportVideoReward();
    }
}

void DesktopHost::CloseOverlay() {
    if (m_overlay == Overlay::RewardVideo) Log::Info("desktop host: video closed early, no reward");
    // Tested before the overlay is reset below, since the message depends on what was showing.
    if (m_overlay == Overlay::Privacy) Post(kCoreObject, "OnPrivacyClosed", "");
    m_overlay = Overlay::None;
    m_videoLeft = 0.0f;
}

// Unlike CloseOverlay it posts no OnPrivacyClosed, so the game is not told that the notice was
// read.
void DesktopHost::DropPrivacy() {
    if (m_overlay == Overlay::Privacy) m_overlay = Overlay::None;
}

int DesktopHost::VideoSecondsLeft() const {
    // Rounding up turns 4.2 into 5 and 0.1 into 1, so a running video does not show 0.
    return m_overlay == Overlay::RewardVideo ? static_cast<int>(std::ceil(m_videoLeft)) : 0;
}

int DesktopHost::CountCalls(std::string_view operation, std::string_view firstArg) const {
    int n = 0;
    for (const CallRecord& c : m_calls) {
        if (c.operation != operation) continue;
        // An empty `firstArg` matches calls with any arguments or none. With "true", a call
        // without arguments is passed over.
        if (!firstArg.empty() && (c.args.empty() || c.args[0] != firstArg)) continue;
        ++n;
    }
    return n;
}

void DesktopHost::ReportVideoReward() {
    // The task captures nothing from the host, so the reward is still delivered if this object is
    // destroyed before the queue runs.
    MainThreadQueue::Instance().Post([] {
        HostBridge::SendMessage(BrelmoADS::kObjectName, "SendToAndroidMovieReward", BrelmoADS::kHostSuccess);
    });
}
