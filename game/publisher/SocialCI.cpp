/*
 * Shares a picture of the screen with a line of text, spread over several frames. share() requests
 * a capture, whose callback builds the text and, a second later, calls ShareApplication; that
 * reads the file one frame on and hands everything to the host. m_busy spans the whole chain, and
 * a failed capture shortens the content but does not stop the chain.
 */
#include "game/publisher/SocialCI.h"

#include <filesystem>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "game/publisher/Base64.h"
#include "game/publisher/BrelmoCoreModel.h"
#include "game/publisher/HostBridge.h"
#include "game/shell/SaveData.h"

namespace {
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
}  // namespace

SocialCI::SocialCI() : GameObject("SocialCI") {}

SocialCI* SocialCI::Instance() {
    return Engine::FindObjectOfType<SocialCI>(true);
}

std::string SocialCI::ShareText(int level) {
    return "手机应用「Vorlane」 现在等级「Lv." + std::to_string(level) + "」\n\n #Vorlane ";
}

void SocialCI::share() {
    if (m_busy) return;  // one share at a time
    m_busy = true;
    const std::string file = (Paths::DataDir() / kImageName).string();
    // An old picture must not go out when this capture fails.
    std::error_code ignored;
    // The error_code form does not throw, so a missing old picture is no obstacle.
    std::filesystem::remove(file, ignored);
    Engine::Get().CaptureScreenAtEndOfFrame(file, [this, file](bool written) {
        if (!written) Log::Warn("share: the screen could not be captured; sharing the text only");
        URL = kShortLink;
        text = ShareText(SaveData::Instance().heroSaveData.saveLevel);
        After(1.0f, [this, file] { ShareApplication(text, std::nullopt, file); });
    });
}

void SocialCI::ShareApplication(const std::string& shareText, const std::optional<std::string>& url,
                                const std::string& imagePath) {
    // The picture is read in the next frame, as a texture load would be.
    AfterFrames(1, [this, shareText, url, imagePath] {
        std::string image;
        if (auto bytes = Paths::ReadFile(imagePath)) {
            // The explicit length of 8 leaves out the array's closing zero byte, which is not part
            // of the signature.
            if (bytes->size() > 8 && bytes->compare(0, 8, kPngSignature, 8) == 0) {
                image = Base64::Encode(*bytes);
            } else {
                Log::Warn("share: {} is not a PNG picture; sharing the text only", imagePath);
            }
        }
        const std::string address =
            url ? *url : std::string(kGamePageBase) + BrelmoCoreModel::data().pack + "/";
        HostBridge::Invoke("doShare", {shareText, address, image});
        // Cleared on this one path, which is reached with or without a picture; otherwise later
        // presses of share() would be ignored.
        m_busy = false;
    });
}
