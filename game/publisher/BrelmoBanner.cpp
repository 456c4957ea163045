/*
 * Runs the banner as a loop: Refresh reads the stored data and starts a fetch, its answer ends in
 * Succeeded or Failed, and both schedule the next Refresh. The strip is visible only between a
 * success and the next failure or close. Answers arrive later, so each carries its fetch number
 * and a shared alive flag, and is dropped when either no longer fits.
 */
#include "game/publisher/BrelmoBanner.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/HttpClient.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "engine/Sprites.h"
#include "game/publisher/HostBridge.h"

namespace {

// Made on the first fetch and shared by all banners, so it does not depend on the life of one of
// them.
GameStatic<std::unique_ptr<HttpClient>> s_http{"BrelmoBanner::http"};

bool IsHttps(const std::string& url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    }
    return true;
}

void HttpFetch(const std::string& url, const BrelmoBanner::Done& done) {
    auto& client = s_http.get();
    if (!client) client = std::make_unique<HttpClient>();
    HttpRequest request;
    request.url = url;
    request.timeoutMs = BrelmoBanner::kFetchTimeoutMs;
    // Connecting gets 3000 ms of the 5000 ms in total, and never more than the total if that is
    // lowered.
    request.connectTimeoutMs = std::min<long>(3000, BrelmoBanner::kFetchTimeoutMs);
    client->Send(std::move(request), [done](HttpResponse response) {
        // Only 200 counts as success. Status 0 means there was no HTTP answer, so the client's own
        // error text is passed on.
        if (response.status != 200) {
            done(std::nullopt,
                 response.status == 0 ? response.error : "status " + std::to_string(response.status));
            return;
        }
        done(std::move(response.body), {});
    });
}

}  // namespace

// The cap is the height at which the banner fills the width, since 6.4 x 5/32 = 1. On 320 x 420
// the height is 420 - 400 = 20, below the cap of 50, which gives 128 x 20. On 320 x 640 the 240
// left over exceeds the cap, which gives 320 x 50.
Vec2 BrelmoBanner::BannerSize(float width, float height) {
    float h = height - 1.25f * width;
    const float cap = width * 5.0f / 32.0f;
    if (h < 0.0f || h > cap) h = cap;
    return {6.4f * h, h};
}

BrelmoBanner::BrelmoBanner() : UICanvas("BrelmoBanner") {
    sortOrder = kSortOrder;
    const Vec2 size = BannerSize(kCanvasWidth, kCanvasHeight);
    const float h = size.y;
    strip = AddChild<Widget>("strip", Rect{(kCanvasWidth - size.x) / 2.0f, kCanvasHeight - h, size.x, h});
    strip->color = Color{0, 0, 0, 255};
    strip->raycastTarget = true;
    closeSquare = strip->AddChild<UIButton>("closeSquare", Rect{0, 0, h, h}, "", [this] { Close(false); });
    auto* mark = closeSquare->AddChild<UIText>("mark", Rect{2, 0, h, 20}, "X 广告", 14);
    mark->textColor = Color{255, 255, 255, 220};
    // The texts lie between the two squares with 8 pixels of margin on each side: of the width of
    // 6.4 h, 4.4 h - 16 is left for them.
    titleText = strip->AddChild<UIText>("titleText", Rect{h + 8, 4, size.x - 2 * h - 16, h * 0.4f}, "", 20);
    desText =
        strip->AddChild<UIText>("desText", Rect{h + 8, 4 + h * 0.4f, size.x - 2 * h - 16, h * 0.55f}, "", 15);
    desText->centerVertically = false;
    clickSquare =
        strip->AddChild<UIButton>("clickSquare", Rect{size.x - h, 0, h, h}, "安装", [this] { Close(true); });
    // The install picture when the assets have one, else a plain button that says it.
    clickSquare->sprite =
        Sprites::Load(Paths::FindResource("brelmoinstall", ".png") ? "brelmoinstall" : "UI/button");
    strip->SetActive(false);
}

// Pending answers hold their own copy of the pointer, so they can still read the flag after the
// banner is gone.
BrelmoBanner::~BrelmoBanner() {
    *m_alive = false;
}

void BrelmoBanner::Start() {
    Refresh();
}

bool BrelmoBanner::Showing() const {
    return strip->ActiveSelf();
}

void BrelmoBanner::Schedule(float seconds) {
    // At most one refresh is waiting: a new schedule replaces the old one.
    if (m_refreshTask) CancelTask(m_refreshTask);
    m_refreshTask = After(seconds, [this] {
        // Cleared before Refresh, which may schedule again at once; Schedule would otherwise
        // cancel the task that is running.
        m_refreshTask = 0;
        Refresh();
    });
}

void BrelmoBanner::Refresh() {
    const nlohmann::json data = ReadStoredJson(kDataKey);
    // The order matters: indexing a const JSON object needs the key to exist, so `contains` comes
    // before the type check.
    if (data.is_discarded() || !data.is_object() || !data.contains("url") || !data["url"].is_string()) {
        Failed("no banner data");
        return;
    }
    const std::string url = data["url"].get<std::string>();
    if (!IsHttps(url)) {
        Failed("the picture's address is not https: " + url);
        return;
    }
    // A missing or non-string entry gives an empty label instead of an exception; only `url` is
    // required.
    auto text = [&data](const char* key) {
        auto it = data.find(key);
        return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    titleText->SetText(text("title"));
    desText->SetText(text("des"));
    const int fetch = ++m_fetches;
    Done done = [this, alive = m_alive, fetch](std::optional<std::string> bytes, std::string error) {
        // The flag has to be tested first, because `m_fetches` belongs to the banner. If fetch 4
        // starts while 3 is running, the answer to 3 is ignored and schedules nothing.
        if (!*alive || fetch != m_fetches) return;  // the banner went, or a newer fetch runs
        if (!bytes) {
            Failed("the picture could not be fetched: " + error);
        } else {
            Succeeded(*bytes);
        }
    };
    const Fetcher& fetcher = s_fetcher.get();
    if (fetcher) {
        fetcher(url, std::move(done));
    } else {
        HttpFetch(url, done);
    }
}

void BrelmoBanner::Succeeded(const std::string& bytes) {
    // 100 bytes are refused and 101 accepted; the upper limit of 524288 bytes is itself allowed.
    if (bytes.size() <= kMinImageBytes || bytes.size() > kMaxImageBytes) {
        Failed("the picture has " + std::to_string(bytes.size()) + " bytes");
        return;
    }
    // Each picture its own file: the renderer keeps what it loaded by file.
    const auto file = Paths::DataDir() / ("banner-" + std::to_string(m_fetches % 2) + ".png");
    {
        // The inner block closes the stream, so the bytes are written out before the renderer
        // opens the file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Renderer& r = Engine::Get().GetRenderer();
    const TextureId texture = r.LoadTexture(file.string());
    if (!texture) {
        Failed("the picture cannot be decoded");
        return;
    }
    const Vec2 size = r.TextureSize(texture);
    Sprite sprite;
    sprite.texture = texture;
    sprite.src = Rect{0, 0, size.x, size.y};
    closeSquare->sprite = sprite;
    strip->SetActive(true);
    // Sent after each successful refresh, also when the strip was already showing.
    HostBridge::Invoke("bannerShow");
    Schedule(kRefreshSeconds);
}

void BrelmoBanner::Failed(const std::string& why) {
    Log::Info("banner: {}; again in {} s", why, kRetrySeconds);
    // A failure also takes down a picture shown earlier, until a later fetch succeeds.
    strip->SetActive(false);
    Schedule(kRetrySeconds);
}

// The refresh timer keeps running: a banner closed 100 s after its picture came is fetched again
// about 200 s later. A click reports both messages, the click first.
void BrelmoBanner::Close(bool clicked) {
    if (clicked) HostBridge::Invoke("bannerClick");
    HostBridge::Invoke("bannerClose");
    strip->SetActive(false);  // until the next refresh
}
