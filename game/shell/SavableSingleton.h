#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/shell/GameStatic.h"

// A persisted record with one instance per run. T stores itself as one JSON text under
// the key GetSaveKey() of the current settings store (engine/SettingsStore.h).
//
// T provides:
//   static constexpr const char* kTypeName;            // the store key
//   std::string ToJson() const;                         // the exact stored text
//   static bool FromJson(std::string_view, T&, std::string* error, int* normalised);
//       reads a stored text onto a default-constructed T, bringing values into range
//       (*normalised counts them); false (with a reason) when the text is not JSON or a
//       value has the wrong type.
namespace savable_detail {
// Reads the stored text of `key` (empty when missing).
std::string LoadText(const std::string& key);
// Moves an unreadable stored text aside so that it is not lost, and logs where it went.
void KeepUnreadable(const std::string& key, const std::string& reason);
void StoreText(const std::string& key, const std::string& text);
void DeleteText(const std::string& key);
}  // namespace savable_detail

template <typename T>
class SavableSingleton {
public:
    // The one instance: read from the store on first use, or a fresh default record when
    // nothing (or nothing readable) is stored. Nothing is written until Save(), except a
    // record that had values out of range: it is written back as read.
    static T& Instance() {
        if (!s_instance) {
            const std::string key = GetSaveKey();
            auto made = std::make_unique<T>();
            const std::string text = savable_detail::LoadText(key);
            if (!text.empty()) {
                std::string error;
                int normalised = 0;
                if (!T::FromJson(text, *made, &error, &normalised)) {
                    savable_detail::KeepUnreadable(key, error);
                    made = std::make_unique<T>();
                } else if (normalised > 0) {
                    made->Save();  // the store holds the record as the game reads it
                }
            }
            s_instance = std::move(made);
        }
        return *s_instance;
    }

    static bool HasInstance() { return s_instance.get() != nullptr; }

    // Writes this record as the stored text, logs the text and flushes the store.
    void Save() const {
        const std::string text = static_cast<const T*>(this)->ToJson();
        savable_detail::StoreText(GetSaveKey(), text);
    }

    // Deletes the stored text and drops the instance; the next Instance() is a default record.
    static void Reset() {
        savable_detail::DeleteText(GetSaveKey());
        s_instance.get().reset();
    }

    // Test support: forgets the instance without touching the store (the next Instance()
    // reads the store again).
    static void DropInstance() { s_instance.get().reset(); }

    static std::string GetSaveKey() { return T::kTypeName; }

private:
    static inline GameStatic<std::unique_ptr<T>> s_instance{T::kTypeName};
};
