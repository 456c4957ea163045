#include "game/shell/SaveData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "engine/StoredJson.h"
#include "game/shell/CommonCanvas.h"

namespace savable_detail {

std::string LoadText(const std::string& key) {
    return SettingsStore::Current().GetString(key);
}

void KeepUnreadable(const std::string& key, const std::string& reason) {
    SettingsStore& store = SettingsStore::Current();
    const std::string keptKey = store.KeepAside(key);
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

// ---- the field list ------------------------------------------------------------------
//
// Every stored field once, in the stored order (keep it: the stored form depends on it),
// with the range that a loaded value is brought into. `V` is one of the walks below
// (writing, reading one key at a time, normalising); the import's check is the read and
// its normalising. A new field is one member in SaveData.h and one line here.

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr float kFloatMax = std::numeric_limits<float>::max();
// Texts (names, ids, scene names) far longer than any the game makes are cut to this.
constexpr std::size_t kTextMax = 256;
// Stat points, unspent or spent on one stat: at most all that the curve gives.
constexpr int kPointsMax = static_cast<int>(5LL * SaveData::kLevelMax - 5);

const SaveData& Defaults() {
    static const SaveData defaults;
    return defaults;
}

template <typename V>
void Fields(V& v, MoneyData& m) {
    v.Int("gold", m.gold, std::int64_t{0}, kInt64Max);
    v.Int("crystal", m.crystal, 0, kIntMax);
}

template <typename V>
void Fields(V& v, HeroSaveData& h) {
    const HeroSaveData& d = Defaults().heroSaveData;
    const SaveData::Limits& l = v.limits;
    v.Int("totalExp", h.totalExp, std::int64_t{0}, kInt64Max);
    v.Int("nextTotalExp", h.nextTotalExp, std::int64_t{0}, kInt64Max);
    v.Int("saveLevel", h.saveLevel, 1, SaveData::kLevelMax);
    v.Int("furiwakePoint", h.furiwakePoint, 0, kPointsMax);
    v.List("pointList", h.pointList, d.pointList, 0, kPointsMax);
    v.Int("buki_number", h.buki_number, 0, l.bukiRows - 1);
    v.Int("bougu_number", h.bougu_number, 0, l.bouguRows - 1);
    v.Boxes("setAkuseNumberList", h.setAkuseNumberList, d.setAkuseNumberList, l.akuseRows);
    v.Int("girlNumber", h.girlNumber, 0, l.girlRows - 1);
    v.Int("endCount", h.endCount, kIntMin, kIntMax);  // below 0 until the boot adds the bonus days
    v.Float("battleLimit", h.battleLimit, 0.0f, kFloatMax, d.battleLimit);
    v.Int("battleCount", h.battleCount, 0, kIntMax);
    v.Int("bossCount", h.bossCount, 0, kIntMax);
    v.Int("loseCount", h.loseCount, 0, kIntMax);
    v.Float("heroPosX", h.heroPosX, -kFloatMax, kFloatMax, 0.0f);
    v.Float("heroPosY", h.heroPosY, -kFloatMax, kFloatMax, 0.0f);
    v.Scene("nowStageName", h.nowStageName, d.nowStageName);
}

template <typename V>
void Fields(V& v, PlayerSaveData& p) {
    v.Int("revireBoolInt", p.revireBoolInt, 0, 1);
    v.Text("userId", p.userId);
    v.Text("heroName", p.heroName);
    v.Int("roundGameCount", p.roundGameCount, 1, kIntMax);
    v.Int("maxLevel", p.maxLevel, 0, SaveData::kLevelMax);
    v.Int("maxDamage", p.maxDamage, std::int64_t{0}, kInt64Max);
    v.Int("totalBattleCount", p.totalBattleCount, 0, kIntMax);
    v.Int("totalBossCount", p.totalBossCount, 0, kIntMax);
    v.Int("totalEnemyCount", p.totalEnemyCount, 0, kIntMax);
    v.Int("totalGetCharactor", p.totalGetCharactor, 0, kIntMax);
    v.Text("verString", p.verString);
}

template <typename V>
void Fields(V& v, SaveData& s) {
    const SaveData& d = Defaults();
    v.Int("heroMoveBoolInt", s.heroMoveBoolInt, 0, 1);
    v.Int("firstGameSceneBoolInt", s.firstGameSceneBoolInt, 0, 1);
    v.Record("moneyData", s.moneyData);
    v.Record("heroSaveData", s.heroSaveData);
    v.Record("playerSaveData", s.playerSaveData);
    // A prepared game has a record at every index of the owned lists.
    const bool prepared = s.firstGameSceneBoolInt == 1;
    v.Owned("bukiSaveDataList", s.bukiSaveDataList, prepared, SaveData::kPlusMax);
    v.Owned("bouguSaveDataList", s.bouguSaveDataList, prepared, SaveData::kPlusMax);
    v.Owned("akuseSaveDataList", s.akuseSaveDataList, prepared, SaveData::kPlusMax);
    v.Owned("girlSaveDataList", s.girlSaveDataList, prepared, kIntMax);
    v.List("bossGekihaList", s.bossGekihaList, d.bossGekihaList, 0, 1);
    v.List("oneDropItemList", s.oneDropItemList, d.oneDropItemList, 0, 1);
    v.List("plusEndCountList", s.plusEndCountList, d.plusEndCountList, 0, 1);
    v.Int("plusEndCount", s.plusEndCount, 0, kIntMax);
    v.List("goldObjectList", s.goldObjectList, d.goldObjectList, 0, 1);
    v.List("crystalObjectList", s.crystalObjectList, d.crystalObjectList, 0, 1);
    v.Int("bgmBoolInt", s.bgmBoolInt, 0, 1);
    v.Int("seBoolInt", s.seBoolInt, 0, 1);
    v.Int("statusPanelBoolInt", s.statusPanelBoolInt, 0, 1);
    v.Int("koukokuAmount", s.koukokuAmount, 0, kIntMax);
    v.Int("beforeDougaKoukokuCount", s.beforeDougaKoukokuCount, kIntMin, kIntMax);
    v.Int("dougaGetBoolInt", s.dougaGetBoolInt, 0, 1);
    v.Int("nowEnemyLevel", s.nowEnemyLevel, 1, SaveData::kLevelMax);
    v.Int("minSelectEnemyNum", s.minSelectEnemyNum, 0, v.limits.enemyRows - 1);
    v.Int("maxSelectEnemyNum", s.maxSelectEnemyNum, s.minSelectEnemyNum, v.limits.enemyRows - 1);
    v.Int("tourokuBoolInt", s.tourokuBoolInt, 0, 1);
    v.Int("taisenBoolInt", s.taisenBoolInt, 0, 1);
    v.List("tutorialBoolInt", s.tutorialBoolInt, d.tutorialBoolInt, 0, 1);
    v.Int("bossGekihaNumber", s.bossGekihaNumber, 0, kIntMax);
    v.Int("uramenGetBoolInt", s.uramenGetBoolInt, 0, 1);
}

// ---- writing -------------------------------------------------------------------------

template <typename T>
void WriteOwnedList(StoredJsonWriter& w, const std::vector<std::optional<T>>& list) {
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

struct WriteWalk {
    StoredJsonWriter w;
    SaveData::Limits limits;  // not used in writing

    template <typename T>
    void Int(const char* key, T& v, T, T) {
        w.Key(key);
        w.Int(v);
    }
    void Float(const char* key, float& v, float, float, float) {
        w.Key(key);
        w.Float(v);
    }
    void Text(const char* key, std::string& v) {
        w.Key(key);
        w.String(v);
    }
    void Scene(const char* key, std::string& v, const std::string&) { Text(key, v); }
    void List(const char* key, std::vector<int>& list, const std::vector<int>&, int, int) {
        w.Key(key);
        w.BeginArray();
        for (int v : list) w.Int(v);
        w.EndArray();
    }
    void Boxes(const char* key, std::vector<int>& list, const std::vector<int>& d, int) {
        List(key, list, d, 0, 0);
    }
    template <typename T>
    void Owned(const char* key, std::vector<std::optional<T>>& list, bool, int) {
        w.Key(key);
        WriteOwnedList(w, list);
    }
    template <typename Rec>
    void Record(const char* key, Rec& rec) {
        w.Key(key);
        w.BeginObject();
        Fields(*this, rec);
        w.EndObject();
    }
};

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

// Reads one object's keys onto a record: each key is looked up in the record's field list.
class ReadWalk {
public:
    explicit ReadWalk(Reader& reader) : r(reader) {}

    Reader& r;
    SaveData::Limits limits;  // not used in reading
    bool good = true;

    template <typename Rec>
    void Object(Rec& rec) {
        std::string key;
        while (good && r.in.NextKey(key)) {
            m_want = key;
            m_found = false;
            Fields(*this, rec);
            if (!m_found) good = r.in.SkipValue();
        }
        good = good && r.ok();
    }

    void Int(const char* key, int& v, int, int) {
        if (Match(key)) good = r.Int(m_prefix, key, v);
    }
    void Int(const char* key, std::int64_t& v, std::int64_t, std::int64_t) {
        if (Match(key)) good = r.Int64(m_prefix, key, v);
    }
    void Float(const char* key, float& v, float, float, float) {
        if (Match(key)) good = r.Float(m_prefix, key, v);
    }
    void Text(const char* key, std::string& v) {
        if (Match(key)) good = r.String(m_prefix, key, v);
    }
    void Scene(const char* key, std::string& v, const std::string&) { Text(key, v); }
    void List(const char* key, std::vector<int>& list, const std::vector<int>&, int, int) {
        if (Match(key)) good = r.IntList(m_prefix, key, list);
    }
    void Boxes(const char* key, std::vector<int>& list, const std::vector<int>& d, int) {
        List(key, list, d, 0, 0);
    }
    template <typename T>
    void Owned(const char* key, std::vector<std::optional<T>>& list, bool, int) {
        if (Match(key)) good = r.OwnedList(key, list);
    }
    template <typename Rec>
    void Record(const char* key, Rec& rec) {
        if (!Match(key)) return;
        bool isObject = false;
        good = r.BeginRecord(key, &isObject);
        if (good && isObject) {
            const std::string outer = m_prefix;
            m_prefix += key;
            m_prefix += '.';
            Object(rec);
            m_prefix = outer;
        }
        m_found = true;  // the inner keys reset the match
    }

private:
    bool Match(const char* key) {
        if (m_found || m_want != key) return false;
        m_found = true;
        return true;
    }

    std::string m_prefix;
    std::string_view m_want;
    bool m_found = false;
};

}  // namespace

SaveData::Limits SaveData::LimitsFor(std::size_t bukiRows, std::size_t bouguRows, std::size_t akuseRows,
                                     std::size_t girlRows, std::size_t enemyRows) {
    auto rows = [](std::size_t loaded) {
        return loaded > 0 ? static_cast<int>(std::min<std::size_t>(loaded, kOwnedListSize)) : kOwnedListSize;
    };
    Limits l;
    l.bukiRows = rows(bukiRows);
    l.bouguRows = rows(bouguRows);
    l.akuseRows = rows(akuseRows);
    l.girlRows = rows(girlRows);
    if (enemyRows > 0) l.enemyRows = static_cast<int>(std::min<std::size_t>(enemyRows, 1u << 30));
    // Every scene a save may open is a map (the town, the floors, heaven); without resource
    // roots nothing can be told, and every name is kept.
    l.sceneExists = [](std::string_view name) {
        return Paths::AssetRoots().empty() ||
               Paths::FindResource("maps/" + std::string(name), ".json").has_value();
    };
    return l;
}

SaveData::Limits SaveData::GameLimits() {
    const CommonCanvas* cc = CommonCanvas::s_CommonCanvas;
    if (!cc) return LimitsFor(0, 0, 0, 0, 0);
    return LimitsFor(cc->bukiMasterTable.masters.size(), cc->bouguMasterTable.masters.size(),
                     cc->akuseMasterTable.masters.size(), cc->girlMasterTable.masters.size(),
                     cc->enemyMasterTable.masters.size());
}

std::string SaveData::ToJson() const {
    WriteWalk walk;
    walk.w.BeginObject();
    Fields(walk, const_cast<SaveData&>(*this));  // the write walk only reads the record
    walk.w.EndObject();
    return walk.w.Take();
}

bool SaveData::FromJson(std::string_view text, SaveData& out, std::string* error) {
    return FromJson(text, out, error, nullptr);
}

bool SaveData::FromJson(std::string_view text, SaveData& out, std::string* error, int* normalised,
                        const Limits* limits) {
    if (std::string reason = JsonLimits::Check(text); !reason.empty()) {
        if (error) *error = "the text is " + reason;
        return false;
    }
    Reader r(text, error);
    if (r.in.Peek() != Type::Object) {
        const bool json = r.in.SkipValue() && r.in.AtEnd();
        if (error) *error = json ? "the text is not a JSON object" : "the text is not JSON";
        return false;
    }
    r.in.BeginObject();
    ReadWalk walk(r);
    walk.Object(out);
    if (r.in.failed()) r.Syntax();
    if (r.ok() && !r.in.AtEnd()) {
        if (error) *error = "the text is not JSON (something follows the record)";
        return false;
    }
    if (!r.ok()) return false;
    const int changed = limits ? out.Normalise(*limits) : out.Normalise();
    if (normalised) *normalised = changed;
    return true;
}

std::int64_t SaveData::SaturatingAdd(std::int64_t value, std::int64_t amount) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(value, amount, &sum)) return sum;
    return amount > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

int SaveData::SaturatingAdd(int value, std::int64_t amount) {
    const std::int64_t sum = SaturatingAdd(static_cast<std::int64_t>(value), amount);
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void SaveData::AddGold(std::int64_t amount) {
    moneyData.gold = std::max<std::int64_t>(0, SaturatingAdd(moneyData.gold, amount));
}

void SaveData::AddCrystal(std::int64_t amount) {
    moneyData.crystal = std::max(0, SaturatingAdd(moneyData.crystal, amount));
}

namespace {

// A value's place in the record for the warning: "pointList", "pointList[3]" or
// "bukiSaveDataList[3].plusAmount". Formed only when a value is changed.
struct Path {
    Path(std::string_view n, std::size_t i = std::string::npos, std::string_view f = {})
        : name(n), index(i), field(f) {}
    Path(const char* n) : Path(std::string_view(n)) {}
    std::string_view name;
    std::size_t index;
    std::string_view field;
    std::string Text() const {
        std::string out(name);
        if (index != std::string::npos) out += "[" + std::to_string(index) + "]";
        if (!field.empty()) out += "." + std::string(field);
        return out;
    }
};

// Counts and logs the values Normalise changes.
struct Fixer {
    int changed = 0;

    template <typename T>
    void Range(const Path& path, T& v, T lo, T hi) {
        if (v >= lo && v <= hi) return;
        const T was = v;
        v = std::clamp(v, lo, hi);
        ++changed;
        Log::Warn("save: {} was {}, out of its range {} .. {}; it is now {}", path.Text(), was, lo, hi, v);
    }
    void Flag(const Path& path, int& v) { Range(path, v, 0, 1); }
    void Finite(const Path& path, float& v, float fallback) {
        if (std::isfinite(v)) return;
        v = fallback;
        ++changed;
        Log::Warn("save: {} was not a finite number; it is now {}", path.Text(), fallback);
    }

    // A list brought to `defaults`' length: missing entries take the defaults, extras go.
    template <typename T>
    void Length(std::string_view path, std::vector<T>& list, const std::vector<T>& defaults) {
        if (list.size() == defaults.size()) return;
        Log::Warn("save: {} had {} entries where {} belong; {}", path, list.size(), defaults.size(),
                  list.size() < defaults.size() ? "the missing ones take their defaults"
                                                : "the extra ones are dropped");
        const std::size_t kept = std::min(list.size(), defaults.size());
        list.resize(kept);
        list.insert(list.end(), defaults.begin() + static_cast<std::ptrdiff_t>(kept), defaults.end());
        ++changed;
    }
    template <typename Owned>
    void OwnedList(std::string_view path, std::vector<std::optional<Owned>>& list, bool prepared,
                   int plusMax) {
        // A prepared game has a record at every index.
        if (list.size() != SaveData::kOwnedListSize) {
            Length(path, list,
                   std::vector<std::optional<Owned>>(
                       SaveData::kOwnedListSize, prepared ? std::optional<Owned>(Owned{}) : std::nullopt));
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            Flag({path, i, "getBoolInt"}, list[i]->getBoolInt);
            Range({path, i, "plusAmount"}, list[i]->plusAmount, 0, plusMax);
        }
    }
};

// Brings each field into its range, counting and logging what it changes.
struct NormaliseWalk {
    const SaveData::Limits& limits;
    Fixer f;
    std::string prefix;

    std::string Name(const char* key) const { return prefix + key; }

    template <typename T>
    void Int(const char* key, T& v, T lo, T hi) {
        if (v < lo || v > hi) f.Range(Path(Name(key)), v, lo, hi);
    }
    void Float(const char* key, float& v, float lo, float hi, float fallback) {
        const std::string name = Name(key);
        f.Finite(Path(name), v, fallback);
        f.Range(Path(name), v, lo, hi);
    }
    void Text(const char* key, std::string& v) {
        if (RepairUtf8(v)) {
            ++f.changed;
            Log::Warn("save: {} held bytes that are not UTF-8; each is now U+FFFD", Name(key));
        }
        if (v.size() <= kTextMax) return;
        std::size_t cut = kTextMax;
        while (cut > 0 && (static_cast<unsigned char>(v[cut]) & 0xc0) == 0x80) --cut;  // a whole character
        Log::Warn("save: {} was {} bytes long; it is cut to its first {}", Name(key), v.size(), cut);
        v.resize(cut);
        ++f.changed;
    }
    void Scene(const char* key, std::string& v, const std::string& fallback) {
        Text(key, v);
        if (v == fallback || !limits.sceneExists || limits.sceneExists(v)) return;
        Log::Warn("save: {} named the scene \"{}\", which the game does not have; it is now {}", Name(key), v,
                  fallback);
        v = fallback;
        ++f.changed;
    }
    void List(const char* key, std::vector<int>& list, const std::vector<int>& defaults, int lo, int hi) {
        const std::string name = Name(key);
        f.Length(name, list, defaults);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] < lo || list[i] > hi) f.Range(Path(name, i), list[i], lo, hi);
    }
    // Accessory boxes: a row of the table, or any negative value for an empty box.
    void Boxes(const char* key, std::vector<int>& list, const std::vector<int>& defaults, int rows) {
        const std::string name = Name(key);
        f.Length(name, list, defaults);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] < rows) continue;
            Log::Warn("save: {}[{}] named accessory {} of {}; the box is now empty", name, i, list[i], rows);
            list[i] = -10;
            ++f.changed;
        }
    }
    template <typename T>
    void Owned(const char* key, std::vector<std::optional<T>>& list, bool prepared, int plusMax) {
        f.OwnedList(key, list, prepared, plusMax);
    }
    template <typename Rec>
    void Record(const char* key, Rec& rec) {
        const std::string outer = prefix;
        prefix += key;
        prefix += '.';
        Fields(*this, rec);
        prefix = outer;
    }
};

}  // namespace

int SaveData::Normalise() {
    return Normalise(GameLimits());
}

int SaveData::Normalise(const Limits& limits) {
    NormaliseWalk walk{limits, {}, {}};
    Fields(walk, *this);
    return walk.f.changed;
}
