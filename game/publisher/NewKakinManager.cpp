/*
 * Turns a press of a shop buy button into credited crystals. PressKakin sends the product to the
 * pay bridge, whose answer reaches OnBuyAnswer; a confirmed purchase not yet credited goes on to
 * ProcessPurchase, which changes a copy of the save record and replaces the live one only once the
 * settings store has accepted the write. The list under kProcessedKey stops a repeated transaction
 * from paying twice, and s_notice carries the outcome to the shop.
 */
#include "game/publisher/NewKakinManager.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/Header.h"
#include "game/shell/SaveData.h"

using nlohmann::json;

// The position is the pack number: PressKakin indexes with it and ProcessPurchase gives presents
// for 3 and 4, so reordering the rows would move the presents to other packs.
const std::array<NewKakinManager::Pack, NewKakinManager::kPackCount> NewKakinManager::kPacks = {{
    {"com.brelmodev.Vorlane.crystal10", 10},
    {"com.brelmodev.Vorlane.crystal33", 33},
    {"com.brelmodev.Vorlane.crystal120", 120},
    {"com.brelmodev.Vorlane.crystal333", 333},
    {"com.brelmodev.Vorlane.crystal777", 777},
}};

namespace {

GameStatic<std::unique_ptr<NewKakinManager>> s_instance{"NewKakinManager::instance"};

std::unique_ptr<NewKakinManager>& Slot() {
    return s_instance;
}

// The size test comes first because std::equal reads as many characters from the second string as
// the first has. The casts keep toupper defined for bytes above 127.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
    const std::string other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Writes `out` only after both numbers have passed, so a failed read leaves the caller's default
// whole. {"syurui": 1, "num": 37} gives {1, 37}; a num of "37" in quotes gives false.
bool ReadPresent(const json& section, const char* key, PresentItem& out) {
    auto it = section.find(key);
    if (it == section.end() || !it->is_object()) return false;
    auto syurui = it->find("syurui");
    auto num = it->find("num");
    if (syurui == it->end() || num == it->end() || !syurui->is_number_integer() ||
        !num->is_number_integer()) {
        return false;
    }
    out = PresentItem{syurui->get<int>(), num->get<int>()};
    return true;
}

// Anything but an array counts as an empty list, so callers can search it and append to it without
// a check.
json ProcessedIds() {
    const json ids = ReadStoredJson(NewKakinManager::kProcessedKey);
    return ids.is_array() ? ids : json::array();
}

}  // namespace

NewKakinManager& NewKakinManager::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new NewKakinManager());
    return *slot;
}

NewKakinManager::NewKakinManager() {
    LoadPresents();
    // The store reports restored transactions on its own; nothing is credited for them.
    BrelmoPayAndroidBridge::Instance().SetRestoreCallback(
        [this](const BrelmoMapData& table) { OnRestored(table); });
}

void NewKakinManager::LoadPresents() {
    const auto file = Paths::FindResource("Table/scene_values", ".json");
    const auto text = file ? Paths::ReadFile(*file) : std::nullopt;
    if (!text) {
        Log::Warn("store: no scene values file; the packs' presents keep their defaults");
        return;
    }
    const json doc = ParseJsonLimited(*text);
    const json* section = nullptr;
    if (doc.is_object()) {
        auto it = doc.find("NewKakinManager");
        if (it != doc.end() && it->is_object()) section = &*it;
    }
    if (!section || !ReadPresent(*section, "present3", present3) ||
        !ReadPresent(*section, "present4", present4)) {
        Log::Warn("store: the scene values have no readable presents; the defaults are used");
    }
}

void NewKakinManager::PressKakin(int selectNum) {
    if (selectNum < 0 || selectNum >= kPackCount) return;
    const char* id = kPacks[static_cast<std::size_t>(selectNum)].productId;
    BrelmoProduct product{id, id, true};
    // Set before the call, so that an answer given during DoPurchase is not overwritten by this
    // line.
    s_notice = "正在购买…";
    BrelmoPayAndroidBridge::Instance().DoPurchase(product,
                                                  [this](const BrelmoPayModelOutput& a) { OnBuyAnswer(a); });
}

void NewKakinManager::OnBuyAnswer(const BrelmoPayModelOutput& answer) {
    const std::string product = answer.produceid.value_or("");
    // A success without a product id matches no pack; it is handled as a failure at the end.
    if (EqualsIgnoringCase(answer.success, "SUCCESS") && answer.produceid) {
        auto pack = std::find_if(kPacks.begin(), kPacks.end(),
                                 [&](const Pack& p) { return *answer.produceid == p.productId; });
        if (pack == kPacks.end()) {
            Log::Warn("store: a purchase of unknown product \"{}\" is ignored", product);
            return;
        }
        // Must come before ProcessPurchase, which appends the id without looking for it in the
        // list.
        if (answer.transactionid && WasProcessed(*answer.transactionid)) {
            Log::Warn("store: transaction {} was credited already; not again", *answer.transactionid);
            s_notice = "这笔购买已经发放过了";
            return;
        }
        if (!answer.transactionid)
            Log::Warn("store: a purchase without a transaction id is credited as it comes");
        // The offset in kPacks is the pack number: crystal333 is at 3, so present3 goes with its
        // 333 crystals.
        if (!ProcessPurchase(static_cast<int>(pack - kPacks.begin()), pack->crystals, answer.transactionid)) {
            s_notice = "购买未能保存：水晶没有发放，请稍后再试";
            return;
        }
        s_notice = "购买成功：获得 " + std::to_string(pack->crystals) + " 个水晶";
        return;
    }
    // Nothing is credited or marked here; that takes a later SUCCESS answer.
    if (EqualsIgnoringCase(answer.success, "DEFERRED")) {
        Log::Info("Purchase deferred: {}", product);
        s_notice = "购买等待确认：确认后水晶会自动发放";
        return;
    }
    Log::Info("Purchase failed: {}", product);
    Log::Info("{}", answer.message.empty() ? answer.success : answer.message);
    s_notice = "购买失败" + (answer.message.empty() ? std::string() : "：" + answer.message);
}

bool NewKakinManager::ProcessPurchase(int i, int amount, const std::optional<std::string>& transactionId) {
    // The credited record and the transaction id are written in one transaction: a store
    // that delivers the purchase again finds the id whenever it finds the crystals.
    SaveData& save = SaveData::Instance();
    // All changes go to a copy, so a refused write leaves the live record as it was.
    SaveData credited = save;
    if (i == 4) SavePresentData(credited, present4);
    if (i == 3) SavePresentData(credited, present3);
    credited.AddCrystal(amount);
    const std::string text = credited.ToJson();
    // The writes hold string views, so `text` and `ids` must live until SetStrings returns; that
    // is why `ids` is declared outside the block below.
    std::vector<std::pair<std::string_view, std::string_view>> writes{{SaveData::kTypeName, text}};
    std::string ids;
    if (transactionId) {
        json list = ProcessedIds();
        list.push_back(*transactionId);
        ids = list.dump();
        writes.emplace_back(kProcessedKey, ids);
    }
    SettingsStore& store = SettingsStore::Current();
    if (!store.SetStrings(writes)) {
        Log::Error("store: purchase {} could not be saved; nothing was credited",
                   transactionId.value_or("(no id)"));
        return false;
    }
    store.Flush();
    save = std::move(credited);
    if (Header::s_header) Header::s_header->SetMoneyText();
    return true;
}

void NewKakinManager::SavePresentData(SaveData& save, const PresentItem& p) {
    // One generic lambda serves the three owned lists. A first copy only sets getBoolInt to 1; a
    // further one raises plusAmount by 1 up to the cap, so 5 becomes 6. An index outside the list
    // gives no item, yet ProcessPurchase still adds the crystals.
    auto apply = [&p](auto& list) {
        if (p.num < 0 || static_cast<std::size_t>(p.num) >= list.size()) {
            Log::Warn("store: present {} is outside its list; nothing is given", p.num);
            return;
        }
        auto& entry = list[static_cast<std::size_t>(p.num)];
        if (!entry) entry.emplace();
        if (entry->getBoolInt == 1) {
            entry->plusAmount = std::min(entry->plusAmount + 1, CommonCanvas::PLUS_AMOUNT_MAX);
        } else {
            entry->getBoolInt = 1;
        }
    };
    if (p.syurui == 0) {
        apply(save.bukiSaveDataList);
    } else if (p.syurui == 1) {
        apply(save.bouguSaveDataList);
    } else {
        apply(save.akuseSaveDataList);
    }
}

void NewKakinManager::OnRestored(const BrelmoMapData& /*table*/) {
    Log::Info("Transactions restored.");
    s_notice = "已恢复购买记录（水晶是消耗品，不会再次发放）";
}

bool NewKakinManager::WasProcessed(const std::string& id) {
    const json ids = ProcessedIds();
    // The id is wrapped in json so that it compares with the stored elements, which are JSON
    // strings.
    return std::find(ids.begin(), ids.end(), json(id)) != ids.end();
}
