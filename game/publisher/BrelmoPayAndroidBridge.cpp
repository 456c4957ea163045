/*
 * Carries store requests from the game to the host and brings the answers back to the game's
 * callbacks. A request stores its callback and invokes a host operation; the answer comes
 * separately as a named message, which OnHostMessage routes to a handler that parses it and runs
 * the stored callback. There is one callback per kind of request, and it stays in place after an
 * answer, so repeated or unrequested answers reach it too. Answers that do not parse stop at the
 * handler and no callback hears of them.
 */
#include "game/publisher/BrelmoPayAndroidBridge.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "game/publisher/BrelmoCoreModel.h"
#include "game/publisher/HostBridge.h"

using nlohmann::json;

namespace {

GameStatic<std::unique_ptr<BrelmoPayAndroidBridge>> s_instance{"BrelmoPayAndroidBridge::instance"};

std::unique_ptr<BrelmoPayAndroidBridge>& Slot() {
    return s_instance;
}

// Absent, wrongly typed and empty strings all look alike to the caller. OptionalString keeps the
// difference where it matters.
std::string StringField(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::string> OptionalString(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Only a null `pack` falls back to the configuration; an empty string is sent to the host as it
// is.
std::string PackOrConfigured(const std::optional<std::string>& pack) {
    return pack ? *pack : BrelmoCoreModel::data().pack;
}

}  // namespace

std::string BrelmoProduct::ToJson() const {
    return json{{"purchaseID", purchaseID}, {"name", name}, {"isConsumable", isConsumable}}.dump();
}

bool BrelmoMapData::FromArrayText(const std::string& arrayText, BrelmoMapData& out, std::string* error) {
    // The table travels as the text of an array inside the answer; it is read as JSON on
    // its own, never pasted into another JSON text.
    const json doc = ParseJsonLimited(arrayText);
    if (doc.is_discarded() || !doc.is_array()) {
        if (error) *error = "the table is not a JSON array";
        return false;
    }
    // Cleared only after the text has proved to be an array, so a rejected text leaves the earlier
    // pairs in `out`.
    out.maplist.clear();
    for (const json& item : doc) {
        if (!item.is_object()) continue;
        auto value = item.find("value");
        // A missing value gives an empty one, while a value of another type drops the pair. For
        // [{"key":"a"},{"key":"b","value":3},{"value":"x"}] the result is two pairs: "a" with an
        // empty value, and a null key with "x".
        if (value != item.end() && !value->is_string()) continue;
        PairData pair;
        pair.key = OptionalString(item, "key");
        if (value != item.end()) pair.value = value->get<std::string>();
        out.maplist.push_back(std::move(pair));
    }
    return true;
}

// The constructor registers the receiver, so store messages have nowhere to go until this has been
// called once.
BrelmoPayAndroidBridge& BrelmoPayAndroidBridge::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new BrelmoPayAndroidBridge());
    return *slot;
}

BrelmoPayAndroidBridge::BrelmoPayAndroidBridge() {
    // The receiver keeps a bare `this`, so the bridge must live as long as it is registered.
    HostBridge::SetReceiver(kObjectName, [this](const std::string& method, const std::string& message) {
        OnHostMessage(method, message);
    });
}

void BrelmoPayAndroidBridge::OnHostMessage(const std::string& method, const std::string& message) {
    if (method == "SendToAndroidBuyMessage") {
        SendToAndroidBuyMessage(message);
    } else if (method == "SendToAndroidPriceMessage") {
        SendToAndroidPriceMessage(message);
    } else if (method == "SendToAndroidRestoreMessage") {
        SendToAndroidRestoreMessage(message);
    } else {
        Log::Info("store: unknown message {}(\"{}\")", method, message);
    }
}

// The host is asked on each call, and an answer other than the two known words counts as None.
BrelmoPayAndroidBridge::Mode BrelmoPayAndroidBridge::StoreMode() const {
    const std::string mode = HostBridge::Invoke("storeMode");
    if (mode == "store") return Mode::Store;
    if (mode == "sandbox") return Mode::Sandbox;
    return Mode::None;
}

void BrelmoPayAndroidBridge::GetPriceTable(const std::optional<std::string>& pack, MapCallback callback) {
    // Stored before the host is invoked, so an answer that came during the call would already find
    // it. An empty callback keeps the earlier one.
    if (callback) m_priceCallback = std::move(callback);
    const std::string name = PackOrConfigured(pack);
    HostBridge::Invoke("getPriceTable", {name});
    Log::Info("brelmo  GetPriceTable {}", name);
}

void BrelmoPayAndroidBridge::GetRestoreTable(const std::optional<std::string>& pack, MapCallback callback) {
    if (callback) m_restoreCallback = std::move(callback);
    HostBridge::Invoke("getRestoreTable", {PackOrConfigured(pack)});
}

void BrelmoPayAndroidBridge::DoPurchase(const BrelmoProduct& product, BuyCallback callback) {
    // Answers are not matched to requests: if a second purchase starts before the first is
    // answered, both answers go to the newer callback.
    if (callback) m_buyCallback = std::move(callback);
    HostBridge::Invoke("doPurchase", {product.ToJson()});
}

bool BrelmoPayAndroidBridge::ParseBuyMessage(const std::string& message, BrelmoPayModelOutput& out) {
    const json doc = ParseJsonLimited(message);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warn("store: a purchase answer that is not a JSON object is ignored");
        return false;
    }
    out.success = StringField(doc, "success");
    out.message = StringField(doc, "message");
    out.produceid = OptionalString(doc, "produceid");
    out.transactionid = OptionalString(doc, "transactionid");
    return true;
}

// The table is wrapped twice: the message is an object whose "value" is a string holding the
// array's text, as in {"success":true,"value":"[]"}, which gives true and an empty list. Here
// "success" must be a JSON boolean, unlike the word in a purchase answer.
bool BrelmoPayAndroidBridge::ParseTableMessage(const std::string& message, BrelmoMapData& out) {
    const json doc = ParseJsonLimited(message);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warn("store: a table answer that is not a JSON object is ignored");
        return false;
    }
    auto success = doc.find("success");
    // A plain refusal is an expected answer, so it returns false without a warning.
    if (success == doc.end() || !success->is_boolean() || !success->get<bool>()) return false;
    std::string error;
    if (!BrelmoMapData::FromArrayText(StringField(doc, "value"), out, &error)) {
        Log::Warn("store: a table answer is ignored: {}", error);
        return false;
    }
    return true;
}

void BrelmoPayAndroidBridge::SendToAndroidBuyMessage(const std::string& message) {
    Log::Info("brelmo getbuymessage {}", message);
    BrelmoPayModelOutput out;
    if (!ParseBuyMessage(message, out)) return;
    if (m_buyCallback) {
        BuyCallback cb = m_buyCallback;  // the callback may start another purchase
        cb(out);
    }
}

void BrelmoPayAndroidBridge::SendToAndroidPriceMessage(const std::string& message) {
    Log::Info("brelmo getprice {}", message);
    BrelmoMapData data;
    if (!ParseTableMessage(message, data)) return;
    if (m_priceCallback) {
        // A callback that asks for the table again may replace m_priceCallback; the copy keeps the
        // running function alive until it returns.
        MapCallback cb = m_priceCallback;
        cb(data);
    }
}

void BrelmoPayAndroidBridge::SendToAndroidRestoreMessage(const std::string& message) {
    Log::Info("brelmo getstore {}", message);
    BrelmoMapData data;
    if (!ParseTableMessage(message, data)) return;
    if (m_restoreCallback) {
        MapCallback cb = m_restoreCallback;
        cb(data);
    }
}
