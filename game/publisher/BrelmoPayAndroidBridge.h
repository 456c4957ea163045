#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/shell/GameStatic.h"

// A purchase request as the store reads it: exactly these three keys.
struct BrelmoProduct {
    std::string purchaseID;
    std::string name;  // the id when no name is given
    bool isConsumable = true;

    std::string ToJson() const;
};

// The store's answer to a purchase. `success` is "SUCCESS" (in any case) for a bought
// product, "DEFERRED" for one waiting for approval, anything else for a failure, with the
// reason in `message`. `transactionid` names the store's transaction, so that a success
// reported twice credits once; an answer without one is credited as it comes.
struct BrelmoPayModelOutput {
    std::string success;
    std::string message;
    std::optional<std::string> produceid;
    std::optional<std::string> transactionid;
};

// The store's price table (or restore table): `value` is the text of a JSON array of
// {"key", "value"} pairs.
struct BrelmoPriceGet {
    bool success = false;
    std::string brelmotype;
    std::string errors;
    std::string value;
};
using BrelmoReStoreGet = BrelmoPriceGet;

struct BrelmoMapData {
    // For the price table `key` is a product id and `value` its price text.
    struct PairData {
        std::optional<std::string> key;
        std::string value;
    };
    std::vector<PairData> maplist;

    // Reads the array text of a table answer. False, with a reason, when it is not an
    // array of pairs; pairs whose fields have the wrong type are skipped.
    static bool FromArrayText(const std::string& arrayText, BrelmoMapData& out, std::string* error);
};

// The game's side of the publisher's store: asks for the price table and for purchases,
// and receives the store's answers as the object "brelmoandroidtogamepay". One for the
// whole run, made on first use.
class BrelmoPayAndroidBridge {
public:
    static constexpr const char* kObjectName = "brelmoandroidtogamepay";

    using BuyCallback = std::function<void(const BrelmoPayModelOutput&)>;
    using MapCallback = std::function<void(const BrelmoMapData&)>;

    static BrelmoPayAndroidBridge& Instance();

    // The price table received at the title, waiting for the shop to show it (the shop's
    // `maplist`).
    static inline GameStatic<std::optional<std::vector<BrelmoMapData::PairData>>> s_shopMaplist{
        "ShopPanel::maplist"};

    // What the host's store can do on this build ("storeMode"): kNone when nothing can be
    // bought, kSandbox when purchases are confirmed without charging (makers and tests),
    // kStore for a real store.
    enum class Mode { None, Sandbox, Store };
    Mode StoreMode() const;

    // A null `pack` asks for the publisher configuration's package name. A non-empty
    // callback replaces the stored one.
    void GetPriceTable(const std::optional<std::string>& pack, MapCallback callback);
    void GetRestoreTable(const std::optional<std::string>& pack, MapCallback callback);
    void DoPurchase(const BrelmoProduct& product, BuyCallback callback);
    // Who hears of restored transactions that the store reports on its own.
    void SetRestoreCallback(MapCallback callback) { m_restoreCallback = std::move(callback); }

    // Messages of the store.
    void SendToAndroidBuyMessage(const std::string& message);
    void SendToAndroidPriceMessage(const std::string& message);
    void SendToAndroidRestoreMessage(const std::string& message);

    // Reads a purchase answer; false (and a log line) when it is not a JSON object.
    static bool ParseBuyMessage(const std::string& message, BrelmoPayModelOutput& out);
    // Reads a price or restore answer and its table. False when it is malformed (logged)
    // or not a success.
    static bool ParseTableMessage(const std::string& message, BrelmoMapData& out);

private:
    BrelmoPayAndroidBridge();
    void OnHostMessage(const std::string& method, const std::string& message);

    BuyCallback m_buyCallback;
    MapCallback m_priceCallback;
    MapCallback m_restoreCallback;
};
