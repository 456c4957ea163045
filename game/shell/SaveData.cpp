#include "game/shell/SaveData.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/StoredJson.h"

namespace savable_detail {

std::string LoadText(const std::string& key) {
    return SettingsStore::Current().GetString(key);
}

void KeepUnreadable(const std::string& key, const std::string& text, const std::string& reason) {
    SettingsStore& store = SettingsStore::Current();
    std::string keptKey;
    for (int n = 1;; ++n) {
        keptKey = fmt::format("{}.unreadable.{}", key, n);
        if (!store.Has(keptKey)) break;
    }
    store.SetString(keptKey, text);
    store.Delete(key);
    store.Flush();
    Log::Error(
        "the stored {} could not be read ({}); it was kept under the key \"{}\" and a new record "
        "was started",
        key, reason, keptKey);
}

void StoreText(const std::string& key, const std::string& text) {
    SettingsStore& store = SettingsStore::Current();
    store.SetString(key, text);
    Log::Debug("{}", text);
    store.Flush();
}

void DeleteText(const std::string& key) {
    SettingsStore& store = SettingsStore::Current();
    store.Delete(key);
    store.Flush();
}

}  // namespace savable_detail

namespace {

// ---- writing -----------------------------------------------------------------------

void WriteIntList(StoredJsonWriter& w, const char* key, const std::vector<int>& list) {
    w.Key(key);
    w.BeginArray();
    for (int v : list) w.Int(v);
    w.EndArray();
}

template <typename Owned>
void WriteOwnedList(StoredJsonWriter& w, const char* key, const std::vector<std::optional<Owned>>& list) {
    w.Key(key);
    w.BeginArray();
    // About 400 entries per save: each is formed in one go.
    char buffer[64];
    for (const auto& entry : list) {
        if (!entry) {
            w.Null();
            continue;
        }
        char* p = buffer;
        auto put = [&p](std::string_view text) {
            std::memcpy(p, text.data(), text.size());
            p += text.size();
        };
        put(R"({"getBoolInt":)");
        p = std::to_chars(p, buffer + sizeof buffer, entry->getBoolInt).ptr;
        put(R"(,"plusAmount":)");
        p = std::to_chars(p, buffer + sizeof buffer, entry->plusAmount).ptr;
        *p++ = '}';
        w.RawValue(std::string_view(buffer, static_cast<std::size_t>(p - buffer)));
    }
    w.EndArray();
}

// ---- reading -----------------------------------------------------------------------
//
// The text is read value by value onto the default record: keys that no field has are
// skipped, fields that the text does not name keep their defaults, and the first value of
// a wrong type stops the read with a reason that names the field.

using Type = StoredJsonReader::Type;

bool FitsInt(std::int64_t v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

class Reader {
public:
    Reader(std::string_view text, std::string* error) : in(text), m_error(error) {}

    StoredJsonReader in;

    bool ok() const { return m_ok && !in.failed(); }

    // Reports the value at hand as not what the field needs.
    bool WrongType(std::string_view prefix, std::string_view key, std::size_t index, const char* expected) {
        if (in.failed()) return Syntax();
        if (m_ok && m_error) {
            std::string path = std::string(prefix) + std::string(key);
            if (index != std::string::npos) path += "[" + std::to_string(index) + "]";
            *m_error = path + ": expected " + expected + ", found " + StoredJsonReader::TypeName(in.Peek());
        }
        m_ok = false;
        return false;
    }

    bool Syntax() {
        if (m_ok && m_error) *m_error = "the text is not JSON (" + in.error() + ")";
        m_ok = false;
        return false;
    }

    bool Int(std::string_view prefix, std::string_view key, int& field,
             std::size_t index = std::string::npos) {
        std::int64_t v = 0;
        if (!in.ReadInt64(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return WrongType(prefix, key, index, "a 32-bit integer");
        }
        field = static_cast<int>(v);
        return true;
    }

    bool Int64(std::string_view prefix, std::string_view key, std::int64_t& field) {
        if (!in.ReadInt64(field)) return WrongType(prefix, key, std::string::npos, "a 64-bit integer");
        return true;
    }

    bool Float(std::string_view prefix, std::string_view key, float& field) {
        double v = 0;
        if (!in.ReadDouble(v)) return WrongType(prefix, key, std::string::npos, "a number");
        field = static_cast<float>(v);
        return true;
    }

    bool String(std::string_view prefix, std::string_view key, std::string& field) {
        if (in.Peek() == Type::Null) return in.ReadNull();  // a null text keeps its default
        if (!in.ReadString(field)) return WrongType(prefix, key, std::string::npos, "a string");
        return true;
    }

    bool IntList(std::string_view prefix, std::string_view key, std::vector<int>& field) {
        if (in.Peek() == Type::Null) return in.ReadNull();
        if (!in.BeginArray()) return WrongType(prefix, key, std::string::npos, "an array of integers");
        std::vector<int> list;
        list.reserve(field.size());
        while (in.NextElement()) {
            int v = 0;
            if (!Int(prefix, key, v, list.size())) return false;
            list.push_back(v);
        }
        if (in.failed()) return Syntax();
        field = std::move(list);
        return true;
    }

    template <typename Owned>
    bool OwnedList(std::string_view key, std::vector<std::optional<Owned>>& field) {
        if (in.Peek() == Type::Null) return in.ReadNull();
        if (!in.BeginArray()) return WrongType("", key, std::string::npos, "an array of records");
        std::vector<std::optional<Owned>> list;
        list.reserve(field.size());
        std::string itemKey;
        while (in.NextElement()) {
            if (in.Peek() == Type::Null) {
                in.ReadNull();
                list.emplace_back();
                continue;
            }
            Owned owned;
            // Fast path for the form this game writes; anything else takes the general one.
            const std::size_t mark = in.Position();
            std::int64_t get = 0;
            std::int64_t plus = 0;
            if (in.TryLiteral(R"({"getBoolInt":)") && in.ReadInt64(get) && FitsInt(get) &&
                in.TryLiteral(R"(,"plusAmount":)") && in.ReadInt64(plus) && FitsInt(plus) &&
                in.TryLiteral("}")) {
                owned.getBoolInt = static_cast<int>(get);
                owned.plusAmount = static_cast<int>(plus);
                list.emplace_back(owned);
                continue;
            }
            in.Rewind(mark);
            if (!in.BeginObject()) return WrongType("", key, list.size(), "a record");
            while (in.NextKey(itemKey)) {
                bool good = true;
                if (std::string_view(itemKey) == "getBoolInt") {
                    good = OwnedInt(key, list.size(), itemKey, owned.getBoolInt);
                } else if (std::string_view(itemKey) == "plusAmount") {
                    good = OwnedInt(key, list.size(), itemKey, owned.plusAmount);
                } else {
                    good = in.SkipValue();
                }
                if (!good) return ok() ? false : (in.failed() ? Syntax() : false);
            }
            if (in.failed()) return Syntax();
            list.emplace_back(owned);
        }
        if (in.failed()) return Syntax();
        field = std::move(list);
        return true;
    }

    // A nested record: false when the value is neither an object nor null. On null the
    // record keeps its defaults and *isObject is false.
    bool BeginRecord(std::string_view key, bool* isObject) {
        *isObject = false;
        if (in.Peek() == Type::Null) return in.ReadNull();
        if (!in.BeginObject()) return WrongType("", key, std::string::npos, "an object");
        *isObject = true;
        return true;
    }

private:
    bool OwnedInt(std::string_view listKey, std::size_t index, std::string_view key, int& field) {
        std::int64_t v = 0;
        if (!in.ReadInt64(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            const std::string prefix = std::string(listKey) + "[" + std::to_string(index) + "].";
            return WrongType(prefix, key, std::string::npos, "a 32-bit integer");
        }
        field = static_cast<int>(v);
        return true;
    }

    std::string* m_error;
    bool m_ok = true;
};

bool ReadMoney(Reader& r, MoneyData& money) {
    bool isObject = false;
    if (!r.BeginRecord("moneyData", &isObject) || !isObject) return r.ok();
    const char* p = "moneyData.";
    std::string key;
    while (r.in.NextKey(key)) {
        bool good;
        if (std::string_view(key) == "gold")
            good = r.Int64(p, key, money.gold);
        else if (std::string_view(key) == "crystal")
            good = r.Int(p, key, money.crystal);
        else
            good = r.in.SkipValue();
        if (!good) return false;
    }
    return r.ok();
}

bool ReadHero(Reader& r, HeroSaveData& h) {
    bool isObject = false;
    if (!r.BeginRecord("heroSaveData", &isObject) || !isObject) return r.ok();
    const char* p = "heroSaveData.";
    std::string key;
    while (r.in.NextKey(key)) {
        bool good;
        if (std::string_view(key) == "totalExp")
            good = r.Int64(p, key, h.totalExp);
        else if (std::string_view(key) == "nextTotalExp")
            good = r.Int64(p, key, h.nextTotalExp);
        else if (std::string_view(key) == "saveLevel")
            good = r.Int(p, key, h.saveLevel);
        else if (std::string_view(key) == "furiwakePoint")
            good = r.Int(p, key, h.furiwakePoint);
        else if (std::string_view(key) == "pointList")
            good = r.IntList(p, key, h.pointList);
        else if (std::string_view(key) == "buki_number")
            good = r.Int(p, key, h.buki_number);
        else if (std::string_view(key) == "bougu_number")
            good = r.Int(p, key, h.bougu_number);
        else if (std::string_view(key) == "setAkuseNumberList")
            good = r.IntList(p, key, h.setAkuseNumberList);
        else if (std::string_view(key) == "girlNumber")
            good = r.Int(p, key, h.girlNumber);
        else if (std::string_view(key) == "endCount")
            good = r.Int(p, key, h.endCount);
        else if (std::string_view(key) == "battleLimit")
            good = r.Float(p, key, h.battleLimit);
        else if (std::string_view(key) == "battleCount")
            good = r.Int(p, key, h.battleCount);
        else if (std::string_view(key) == "bossCount")
            good = r.Int(p, key, h.bossCount);
        else if (std::string_view(key) == "loseCount")
            good = r.Int(p, key, h.loseCount);
        else if (std::string_view(key) == "heroPosX")
            good = r.Float(p, key, h.heroPosX);
        else if (std::string_view(key) == "heroPosY")
            good = r.Float(p, key, h.heroPosY);
        else if (std::string_view(key) == "nowStageName")
            good = r.String(p, key, h.nowStageName);
        else
            good = r.in.SkipValue();
        if (!good) return false;
    }
    return r.ok();
}

bool ReadPlayer(Reader& r, PlayerSaveData& pl) {
    bool isObject = false;
    if (!r.BeginRecord("playerSaveData", &isObject) || !isObject) return r.ok();
    const char* p = "playerSaveData.";
    std::string key;
    while (r.in.NextKey(key)) {
        bool good;
        if (std::string_view(key) == "revireBoolInt")
            good = r.Int(p, key, pl.revireBoolInt);
        else if (std::string_view(key) == "userId")
            good = r.String(p, key, pl.userId);
        else if (std::string_view(key) == "heroName")
            good = r.String(p, key, pl.heroName);
        else if (std::string_view(key) == "roundGameCount")
            good = r.Int(p, key, pl.roundGameCount);
        else if (std::string_view(key) == "maxLevel")
            good = r.Int(p, key, pl.maxLevel);
        else if (std::string_view(key) == "maxDamage")
            good = r.Int64(p, key, pl.maxDamage);
        else if (std::string_view(key) == "totalBattleCount")
            good = r.Int(p, key, pl.totalBattleCount);
        else if (std::string_view(key) == "totalBossCount")
            good = r.Int(p, key, pl.totalBossCount);
        else if (std::string_view(key) == "totalEnemyCount")
            good = r.Int(p, key, pl.totalEnemyCount);
        else if (std::string_view(key) == "totalGetCharactor")
            good = r.Int(p, key, pl.totalGetCharactor);
        else if (std::string_view(key) == "verString")
            good = r.String(p, key, pl.verString);
        else
            good = r.in.SkipValue();
        if (!good) return false;
    }
    return r.ok();
}

}  // namespace

std::string SaveData::ToJson() const {
    StoredJsonWriter w;
    w.BeginObject();
    w.Key("heroMoveBoolInt");
    w.Int(heroMoveBoolInt);
    w.Key("firstGameSceneBoolInt");
    w.Int(firstGameSceneBoolInt);

    w.Key("moneyData");
    w.BeginObject();
    w.Key("gold");
    w.Int(moneyData.gold);
    w.Key("crystal");
    w.Int(moneyData.crystal);
    w.EndObject();

    const HeroSaveData& h = heroSaveData;
    w.Key("heroSaveData");
    w.BeginObject();
    w.Key("totalExp");
    w.Int(h.totalExp);
    w.Key("nextTotalExp");
    w.Int(h.nextTotalExp);
    w.Key("saveLevel");
    w.Int(h.saveLevel);
    w.Key("furiwakePoint");
    w.Int(h.furiwakePoint);
    WriteIntList(w, "pointList", h.pointList);
    w.Key("buki_number");
    w.Int(h.buki_number);
    w.Key("bougu_number");
    w.Int(h.bougu_number);
    WriteIntList(w, "setAkuseNumberList", h.setAkuseNumberList);
    w.Key("girlNumber");
    w.Int(h.girlNumber);
    w.Key("endCount");
    w.Int(h.endCount);
    w.Key("battleLimit");
    w.Float(h.battleLimit);
    w.Key("battleCount");
    w.Int(h.battleCount);
    w.Key("bossCount");
    w.Int(h.bossCount);
    w.Key("loseCount");
    w.Int(h.loseCount);
    w.Key("heroPosX");
    w.Float(h.heroPosX);
    w.Key("heroPosY");
    w.Float(h.heroPosY);
    w.Key("nowStageName");
    w.String(h.nowStageName);
    w.EndObject();

    const PlayerSaveData& p = playerSaveData;
    w.Key("playerSaveData");
    w.BeginObject();
    w.Key("revireBoolInt");
    w.Int(p.revireBoolInt);
    w.Key("userId");
    w.String(p.userId);
    w.Key("heroName");
    w.String(p.heroName);
    w.Key("roundGameCount");
    w.Int(p.roundGameCount);
    w.Key("maxLevel");
    w.Int(p.maxLevel);
    w.Key("maxDamage");
    w.Int(p.maxDamage);
    w.Key("totalBattleCount");
    w.Int(p.totalBattleCount);
    w.Key("totalBossCount");
    w.Int(p.totalBossCount);
    w.Key("totalEnemyCount");
    w.Int(p.totalEnemyCount);
    w.Key("totalGetCharactor");
    w.Int(p.totalGetCharactor);
    w.Key("verString");
    w.String(p.verString);
    w.EndObject();

    WriteOwnedList(w, "bukiSaveDataList", bukiSaveDataList);
    WriteOwnedList(w, "bouguSaveDataList", bouguSaveDataList);
    WriteOwnedList(w, "akuseSaveDataList", akuseSaveDataList);
    WriteOwnedList(w, "girlSaveDataList", girlSaveDataList);
    WriteIntList(w, "bossGekihaList", bossGekihaList);
    WriteIntList(w, "oneDropItemList", oneDropItemList);
    WriteIntList(w, "plusEndCountList", plusEndCountList);
    w.Key("plusEndCount");
    w.Int(plusEndCount);
    WriteIntList(w, "goldObjectList", goldObjectList);
    WriteIntList(w, "crystalObjectList", crystalObjectList);
    w.Key("bgmBoolInt");
    w.Int(bgmBoolInt);
    w.Key("seBoolInt");
    w.Int(seBoolInt);
    w.Key("statusPanelBoolInt");
    w.Int(statusPanelBoolInt);
    w.Key("koukokuAmount");
    w.Int(koukokuAmount);
    w.Key("beforeDougaKoukokuCount");
    w.Int(beforeDougaKoukokuCount);
    w.Key("dougaGetBoolInt");
    w.Int(dougaGetBoolInt);
    w.Key("nowEnemyLevel");
    w.Int(nowEnemyLevel);
    w.Key("minSelectEnemyNum");
    w.Int(minSelectEnemyNum);
    w.Key("maxSelectEnemyNum");
    w.Int(maxSelectEnemyNum);
    w.Key("tourokuBoolInt");
    w.Int(tourokuBoolInt);
    w.Key("taisenBoolInt");
    w.Int(taisenBoolInt);
    WriteIntList(w, "tutorialBoolInt", tutorialBoolInt);
    w.Key("bossGekihaNumber");
    w.Int(bossGekihaNumber);
    w.Key("uramenGetBoolInt");
    w.Int(uramenGetBoolInt);
    w.EndObject();
    return w.Take();
}

bool SaveData::FromJson(std::string_view text, SaveData& out, std::string* error) {
    Reader r(text, error);
    if (r.in.Peek() != Type::Object) {
        const bool json = r.in.SkipValue() && r.in.AtEnd();
        if (error) *error = json ? "the text is not a JSON object" : "the text is not JSON";
        return false;
    }
    r.in.BeginObject();
    const char* p = "";
    std::string key;
    while (r.in.NextKey(key)) {
        bool good;
        if (std::string_view(key) == "heroMoveBoolInt")
            good = r.Int(p, key, out.heroMoveBoolInt);
        else if (std::string_view(key) == "firstGameSceneBoolInt")
            good = r.Int(p, key, out.firstGameSceneBoolInt);
        else if (std::string_view(key) == "moneyData")
            good = ReadMoney(r, out.moneyData);
        else if (std::string_view(key) == "heroSaveData")
            good = ReadHero(r, out.heroSaveData);
        else if (std::string_view(key) == "playerSaveData")
            good = ReadPlayer(r, out.playerSaveData);
        else if (std::string_view(key) == "bukiSaveDataList")
            good = r.OwnedList(key, out.bukiSaveDataList);
        else if (std::string_view(key) == "bouguSaveDataList")
            good = r.OwnedList(key, out.bouguSaveDataList);
        else if (std::string_view(key) == "akuseSaveDataList")
            good = r.OwnedList(key, out.akuseSaveDataList);
        else if (std::string_view(key) == "girlSaveDataList")
            good = r.OwnedList(key, out.girlSaveDataList);
        else if (std::string_view(key) == "bossGekihaList")
            good = r.IntList(p, key, out.bossGekihaList);
        else if (std::string_view(key) == "oneDropItemList")
            good = r.IntList(p, key, out.oneDropItemList);
        else if (std::string_view(key) == "plusEndCountList")
            good = r.IntList(p, key, out.plusEndCountList);
        else if (std::string_view(key) == "plusEndCount")
            good = r.Int(p, key, out.plusEndCount);
        else if (std::string_view(key) == "goldObjectList")
            good = r.IntList(p, key, out.goldObjectList);
        else if (std::string_view(key) == "crystalObjectList")
            good = r.IntList(p, key, out.crystalObjectList);
        else if (std::string_view(key) == "bgmBoolInt")
            good = r.Int(p, key, out.bgmBoolInt);
        else if (std::string_view(key) == "seBoolInt")
            good = r.Int(p, key, out.seBoolInt);
        else if (std::string_view(key) == "statusPanelBoolInt")
            good = r.Int(p, key, out.statusPanelBoolInt);
        else if (std::string_view(key) == "koukokuAmount")
            good = r.Int(p, key, out.koukokuAmount);
        else if (std::string_view(key) == "beforeDougaKoukokuCount")
            good = r.Int(p, key, out.beforeDougaKoukokuCount);
        else if (std::string_view(key) == "dougaGetBoolInt")
            good = r.Int(p, key, out.dougaGetBoolInt);
        else if (std::string_view(key) == "nowEnemyLevel")
            good = r.Int(p, key, out.nowEnemyLevel);
        else if (std::string_view(key) == "minSelectEnemyNum")
            good = r.Int(p, key, out.minSelectEnemyNum);
        else if (std::string_view(key) == "maxSelectEnemyNum")
            good = r.Int(p, key, out.maxSelectEnemyNum);
        else if (std::string_view(key) == "tourokuBoolInt")
            good = r.Int(p, key, out.tourokuBoolInt);
        else if (std::string_view(key) == "taisenBoolInt")
            good = r.Int(p, key, out.taisenBoolInt);
        else if (std::string_view(key) == "tutorialBoolInt")
            good = r.IntList(p, key, out.tutorialBoolInt);
        else if (std::string_view(key) == "bossGekihaNumber")
            good = r.Int(p, key, out.bossGekihaNumber);
        else if (std::string_view(key) == "uramenGetBoolInt")
            good = r.Int(p, key, out.uramenGetBoolInt);
        else
            good = r.in.SkipValue();
        if (!good) break;
    }
    if (r.in.failed()) r.Syntax();
    if (r.ok() && !r.in.AtEnd()) {
        if (error) *error = "the text is not JSON (something follows the record)";
        return false;
    }
    return r.ok();
}
