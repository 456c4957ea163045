#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/publisher/BrelmoPayAndroidBridge.h"
#include "game/shell/GameStatic.h"

class SaveData;

// An item given with a crystal pack. `syurui`: 0 weapon, 1 armour, any other value
// accessory; `num`: the index into that owned list.
struct PresentItem {
    int syurui = 0;
    int num = 0;
};

// Kakin: paid purchase.
// The purchase handler of the shop's five crystal packs: sends a purchase to the store and,
// when the store confirms it, credits the pack's crystals (and, for the two largest packs,
// an item) into the save record.
class NewKakinManager {
public:
    static constexpr int kPackCount = 5;
    struct Pack {
        const char* productId;
        int crystals;
    };
    static const std::array<Pack, kPackCount> kPacks;
    // Settings store key: the store transactions already credited (a JSON array of ids).
    static constexpr const char* kProcessedKey = "brelmotransactions";

    static NewKakinManager& Instance();

    // The items of the two largest packs, from the scene values file
    // (Table/scene_values.json, "NewKakinManager").
    PresentItem present3{0, 35};
    PresentItem present4{1, 37};

    // The shop's buy buttons (0..4); any other number does nothing.
    void PressKakin(int selectNum);
    // The store's answer to a purchase.
    void OnBuyAnswer(const BrelmoPayModelOutput& answer);
    // Credits pack `i`'s present (packs 3 and 4) and `amount` crystals and marks
    // `transactionId` credited, all in one settings-store transaction, then refreshes the
    // money display. False (nothing credited, nothing marked) when the store refused.
    bool ProcessPurchase(int i, int amount, const std::optional<std::string>& transactionId = std::nullopt);
    // Marks the present owned in `save`, or raises its enhancement when it is owned already
    // (up to the cap). Does not save.
    static void SavePresentData(SaveData& save, const PresentItem& p);

    // The store's restore answer: consumable crystals are never restored, it is reported.
    void OnRestored(const BrelmoMapData& table);

    // The line the shop shows about the last purchase ("" for none).
    static inline GameStatic<std::string> s_notice{"NewKakinManager::s_notice"};

    // Whether the store transaction `id` was credited already.
    static bool WasProcessed(const std::string& id);

private:
    NewKakinManager();
    void LoadPresents();
};
