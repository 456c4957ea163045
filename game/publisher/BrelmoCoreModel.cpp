/*
 * Fetches the publisher's configuration from the host once and hands out the same copy afterwards.
 * data() sends the host's text through FromJson and stores the result in a slot. The slot is
 * filled even when the text is rejected, so a bad answer is not asked for again.
 */
#include "game/publisher/BrelmoCoreModel.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "game/publisher/HostBridge.h"
#include "game/shell/GameStatic.h"

namespace {

// Everything runs on the main thread, so "first use" needs no lock.
GameStatic<std::optional<BrelmoCoreModel>> s_data{"BrelmoCoreModel::data"};

}  // namespace

// Fields that are missing or not strings are left as they were, so `out` should come in holding
// its defaults. An answer of {} is valid and changes nothing.
bool BrelmoCoreModel::FromJson(const std::string& text, BrelmoCoreModel& out) {
    const nlohmann::json doc = ParseJsonLimited(text);
    if (doc.is_discarded() || !doc.is_object()) return false;
    auto read = [&doc](const char* key, std::string& field) {
        auto it = doc.find(key);
        if (it != doc.end() && it->is_string()) field = it->get<std::string>();
    };
    read("tapdbid", out.tapdbid);
    read("aliid", out.aliid);
    read("subchannel", out.subchannel);
    read("pack", out.pack);
    read("mobgikey", out.mobgikey);
    read("mobgimov", out.mobgimov);
    read("mobgiint", out.mobgiint);
    read("mobgibanner", out.mobgibanner);
    read("prurl", out.prurl);
    read("appleid", out.appleid);
    return true;
}

const BrelmoCoreModel& BrelmoCoreModel::data() {
    auto& slot = s_data.get();
    if (!slot) {
        const std::string info = HostBridge::Invoke("getBrelmoInfo");
        Log::Info("brelmo oninit {}", info);
        BrelmoCoreModel model;
        if (!FromJson(info, model)) {
            Log::Warn("publisher: the configuration is not a JSON object; the defaults are used");
            model = BrelmoCoreModel{};
        }
        // References handed out earlier point into this slot, so it is filled once and then only
        // read.
        slot = std::move(model);
    }
    return *slot;
}
