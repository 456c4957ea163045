#include "game/shell/SaveData.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/StoredJson.h"

namespace savable_detail {

std::string LoadText(const std::string& key) { return SettingsStore::Current().GetString(key); }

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
    Log::Error("the stored {} could not be read ({}); it was kept under the key \"{}\" and a new record "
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

using nlohmann::json;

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
    for (const auto& entry : list) {
        if (!entry) {
            w.Null();
            continue;
        }
        w.BeginObject();
        w.Key("getBoolInt");
        w.Int(entry->getBoolInt);
        w.Key("plusAmount");
        w.Int(entry->plusAmount);
        w.EndObject();
    }
    w.EndArray();
}

// ---- reading -----------------------------------------------------------------------

// Reads the fields of one JSON object; the first value of a wrong type stops the read
// with a reason naming the field.
class FieldReader {
public:
    FieldReader(const json& object, std::string path, std::string* error)
        : m_object(object), m_path(std::move(path)), m_error(error) {}

    bool ok() const { return m_ok; }

    void Int(const char* key, int& field) {
        const json* v = Find(key);
        if (!v) return;
        std::int64_t wide = 0;
        if (!ToInt64(*v, wide) || wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) {
            Fail(key, "a 32-bit integer", *v);
            return;
        }
        field = static_cast<int>(wide);
    }

    void Int64(const char* key, std::int64_t& field) {
        const json* v = Find(key);
        if (!v) return;
        if (!ToInt64(*v, field)) Fail(key, "a 64-bit integer", *v);
    }

    void Float(const char* key, float& field) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_number()) {
            Fail(key, "a number", *v);
            return;
        }
        field = static_cast<float>(v->get<double>());
    }

    void String(const char* key, std::string& field) {
        const json* v = Find(key);
        if (!v) return;
        if (v->is_null()) return;  // a null text keeps its default
        if (!v->is_string()) {
            Fail(key, "a string", *v);
            return;
        }
        field = v->get<std::string>();
    }

    void IntList(const char* key, std::vector<int>& field) {
        const json* v = Find(key);
        if (!v || v->is_null()) return;
        if (!v->is_array()) {
            Fail(key, "an array of integers", *v);
            return;
        }
        std::vector<int> list;
        list.reserve(v->size());
        for (const json& item : *v) {
            std::int64_t wide = 0;
            if (!ToInt64(item, wide) || wide < std::numeric_limits<int>::min() ||
                wide > std::numeric_limits<int>::max()) {
                Fail(key, "an array of integers", item);
                return;
            }
            list.push_back(static_cast<int>(wide));
        }
        field = std::move(list);
    }

    template <typename Owned>
    void OwnedList(const char* key, std::vector<std::optional<Owned>>& field) {
        const json* v = Find(key);
        if (!v || v->is_null()) return;
        if (!v->is_array()) {
            Fail(key, "an array of records", *v);
            return;
        }
        std::vector<std::optional<Owned>> list;
        list.reserve(v->size());
        for (std::size_t i = 0; i < v->size(); ++i) {
            const json& item = (*v)[i];
            if (item.is_null()) {
                list.emplace_back();
                continue;
            }
            if (!item.is_object()) {
                Fail(key, "an array of records", item);
                return;
            }
            Owned owned;
            FieldReader r(item, fmt::format("{}{}[{}].", m_path, key, i), m_error);
            r.Int("getBoolInt", owned.getBoolInt);
            r.Int("plusAmount", owned.plusAmount);
            if (!r.ok()) {
                m_ok = false;
                return;
            }
            list.emplace_back(owned);
        }
        field = std::move(list);
    }

    // A nested record: an object read field by field; null keeps the default record.
    const json* Record(const char* key) {
        const json* v = Find(key);
        if (!v || v->is_null()) return nullptr;
        if (!v->is_object()) {
            Fail(key, "an object", *v);
            return nullptr;
        }
        return v;
    }

    const std::string& path() const { return m_path; }
    void Failed() { m_ok = false; }

private:
    const json* Find(const char* key) const {
        if (!m_ok) return nullptr;
        auto it = m_object.find(key);
        return it == m_object.end() ? nullptr : &*it;
    }

    static bool ToInt64(const json& v, std::int64_t& out) {
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
            out = static_cast<std::int64_t>(u);
            return true;
        }
        if (v.is_number_integer()) {
            out = v.get<std::int64_t>();
            return true;
        }
        return false;
    }

    void Fail(const char* key, const char* expected, const json& found) {
        if (!m_ok) return;
        m_ok = false;
        if (m_error) {
            std::string shown = found.dump(-1, ' ', false, json::error_handler_t::replace);
            if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
            *m_error = fmt::format("{}{}: expected {}, found {}", m_path, key, expected, shown);
        }
    }

    const json& m_object;
    std::string m_path;
    std::string* m_error;
    bool m_ok = true;
};

void ReadMoney(FieldReader& parent, MoneyData& money, std::string* error) {
    const json* v = parent.Record("moneyData");
    if (!v) return;
    FieldReader r(*v, "moneyData.", error);
    r.Int64("gold", money.gold);
    r.Int("crystal", money.crystal);
    if (!r.ok()) parent.Failed();
}

void ReadHero(FieldReader& parent, HeroSaveData& hero, std::string* error) {
    const json* v = parent.Record("heroSaveData");
    if (!v) return;
    FieldReader r(*v, "heroSaveData.", error);
    r.Int64("totalExp", hero.totalExp);
    r.Int64("nextTotalExp", hero.nextTotalExp);
    r.Int("saveLevel", hero.saveLevel);
    r.Int("furiwakePoint", hero.furiwakePoint);
    r.IntList("pointList", hero.pointList);
    r.Int("buki_number", hero.buki_number);
    r.Int("bougu_number", hero.bougu_number);
    r.IntList("setAkuseNumberList", hero.setAkuseNumberList);
    r.Int("girlNumber", hero.girlNumber);
    r.Int("endCount", hero.endCount);
    r.Float("battleLimit", hero.battleLimit);
    r.Int("battleCount", hero.battleCount);
    r.Int("bossCount", hero.bossCount);
    r.Int("loseCount", hero.loseCount);
    r.Float("heroPosX", hero.heroPosX);
    r.Float("heroPosY", hero.heroPosY);
    r.String("nowStageName", hero.nowStageName);
    if (!r.ok()) parent.Failed();
}

void ReadPlayer(FieldReader& parent, PlayerSaveData& player, std::string* error) {
    const json* v = parent.Record("playerSaveData");
    if (!v) return;
    FieldReader r(*v, "playerSaveData.", error);
    r.Int("revireBoolInt", player.revireBoolInt);
    r.String("userId", player.userId);
    r.String("heroName", player.heroName);
    r.Int("roundGameCount", player.roundGameCount);
    r.Int("maxLevel", player.maxLevel);
    r.Int64("maxDamage", player.maxDamage);
    r.Int("totalBattleCount", player.totalBattleCount);
    r.Int("totalBossCount", player.totalBossCount);
    r.Int("totalEnemyCount", player.totalEnemyCount);
    r.Int("totalGetCharactor", player.totalGetCharactor);
    r.String("verString", player.verString);
    if (!r.ok()) parent.Failed();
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
    json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        if (error) *error = "the text is not JSON";
        return false;
    }
    if (!root.is_object()) {
        if (error) *error = "the text is not a JSON object";
        return false;
    }
    FieldReader r(root, "", error);
    r.Int("heroMoveBoolInt", out.heroMoveBoolInt);
    r.Int("firstGameSceneBoolInt", out.firstGameSceneBoolInt);
    ReadMoney(r, out.moneyData, error);
    ReadHero(r, out.heroSaveData, error);
    ReadPlayer(r, out.playerSaveData, error);
    r.OwnedList("bukiSaveDataList", out.bukiSaveDataList);
    r.OwnedList("bouguSaveDataList", out.bouguSaveDataList);
    r.OwnedList("akuseSaveDataList", out.akuseSaveDataList);
    r.OwnedList("girlSaveDataList", out.girlSaveDataList);
    r.IntList("bossGekihaList", out.bossGekihaList);
    r.IntList("oneDropItemList", out.oneDropItemList);
    r.IntList("plusEndCountList", out.plusEndCountList);
    r.Int("plusEndCount", out.plusEndCount);
    r.IntList("goldObjectList", out.goldObjectList);
    r.IntList("crystalObjectList", out.crystalObjectList);
    r.Int("bgmBoolInt", out.bgmBoolInt);
    r.Int("seBoolInt", out.seBoolInt);
    r.Int("statusPanelBoolInt", out.statusPanelBoolInt);
    r.Int("koukokuAmount", out.koukokuAmount);
    r.Int("beforeDougaKoukokuCount", out.beforeDougaKoukokuCount);
    r.Int("dougaGetBoolInt", out.dougaGetBoolInt);
    r.Int("nowEnemyLevel", out.nowEnemyLevel);
    r.Int("minSelectEnemyNum", out.minSelectEnemyNum);
    r.Int("maxSelectEnemyNum", out.maxSelectEnemyNum);
    r.Int("tourokuBoolInt", out.tourokuBoolInt);
    r.Int("taisenBoolInt", out.taisenBoolInt);
    r.IntList("tutorialBoolInt", out.tutorialBoolInt);
    r.Int("bossGekihaNumber", out.bossGekihaNumber);
    r.Int("uramenGetBoolInt", out.uramenGetBoolInt);
    return r.ok();
}
