/*
 * Turns the save record into its stored JSON text and back, and brings loaded values into range.
 * The Fields templates name the stored fields, and the walk handed to them decides what happens to
 * each: WriteWalk emits it, ReadWalk fills it when its key was just read, NormaliseWalk corrects
 * and logs it. ToJson runs the first; FromJson runs the second and, once the whole text has been
 * read without failure, the third. The savable_detail functions carry the text to and from the
 * settings store for SavableSingleton.
 */
#include "game/shell/SaveData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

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
    // Flushed at once, so the kept copy is written before a later Save() stores the new record
    // under the original key.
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

// Supplies the fallback values and the expected list lengths. It is built on first use, so it does
// not depend on the order in which statics are initialised.
const SaveData& Defaults() {
    static const SaveData defaults;
    return defaults;
}

// One entry of an owned list (a weapon, armour, accessory or heroine); a heroine's
// enhancement is shown, never raised, so it has no cap.
template <typename T>
constexpr int kOwnedPlusMax = std::is_same_v<T, GirlSaveData> ? kIntMax : SaveData::kPlusMax;

template <typename V, typename T>
requires std::is_same_v<T, SoubiSaveData> || std::is_same_v<T, AkuseSaveData> ||
    std::is_same_v<T, GirlSaveData>
void Fields(V& v, T& o) {
    // These two calls also fix the byte form of an owned entry: OwnedParts and OwnedFastForm both
    // follow their order, so a change here changes what is written and what the fast read accepts.
    v.Int("getBoolInt", o.getBoolInt, 0, 1);
    v.Int("plusAmount", o.plusAmount, 0, kOwnedPlusMax<T>);
}

template <typename V>
void Fields(V& v, MoneyData& m) {
    // The bounds need the field's own type, because the writing and normalising walks deduce one T
    // from the value and both bounds. A plain 0 beside a 64-bit field would not compile.
    v.Int("gold", m.gold, std::int64_t{0}, kInt64Max);
    v.Int("crystal", m.crystal, 0, kIntMax);
}

template <typename V>
void Fields(V& v, HeroSaveData& h) {
    const HeroSaveData& d = Defaults().heroSaveData;
    // Taken from the walk, which is why each walk that gets this far has a `limits` member even
    // when it ignores ranges. The row counts become highest indexes: 10 weapon rows allow 0 to 9.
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
    // Must come before the owned lists. When normalising, this flag is corrected first and
    // `prepared` is then derived from the result: a stored 7 becomes 1, and the lists are treated
    // as those of a prepared game.
    v.Int("firstGameSceneBoolInt", s.firstGameSceneBoolInt, 0, 1);
    v.Record("moneyData", s.moneyData);
    v.Record("heroSaveData", s.heroSaveData);
    v.Record("playerSaveData", s.playerSaveData);
    // A prepared game has a record at every index of the owned lists.
    const bool prepared = s.firstGameSceneBoolInt == 1;
    v.Owned("bukiSaveDataList", s.bukiSaveDataList, prepared);
    v.Owned("bouguSaveDataList", s.bouguSaveDataList, prepared);
    v.Owned("akuseSaveDataList", s.akuseSaveDataList, prepared);
    v.Owned("girlSaveDataList", s.girlSaveDataList, prepared);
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
    // The lower bound is the minimum that the line above has just corrected, so the order matters.
    // With 50 enemy rows, a stored minimum of 60 and maximum of 10 both become 49. In the reverse
    // order the bounds could cross, which std::clamp does not allow.
    v.Int("maxSelectEnemyNum", s.maxSelectEnemyNum, s.minSelectEnemyNum, v.limits.enemyRows - 1);
    v.Int("tourokuBoolInt", s.tourokuBoolInt, 0, 1);
    v.Int("taisenBoolInt", s.taisenBoolInt, 0, 1);
    v.List("tutorialBoolInt", s.tutorialBoolInt, d.tutorialBoolInt, 0, 1);
    v.Int("bossGekihaNumber", s.bossGekihaNumber, 0, kIntMax);
    v.Int("uramenGetBoolInt", s.uramenGetBoolInt, 0, 1);
}

// ---- writing -------------------------------------------------------------------------

// An owned entry's stored form, `{"getBoolInt":1,"plusAmount":0}`, is formed in one go
// (about 400 a save): the text before each number comes from the field list, once.
struct OwnedKeyParts {
    SaveData::Limits limits;  // not used
    std::vector<std::string> parts;
    void Int(const char* key, int&, int, int) {
        // The punctuation goes in front of the key, so the two parts are {"getBoolInt": and
        // ,"plusAmount": and the closing brace is left to the user of the parts.
        parts.push_back((parts.empty() ? "{" : ",") + StoredJsonWriter::QuoteString(key) + ":");
    }
};

const std::vector<std::string>& OwnedParts() {
    static const std::vector<std::string> parts = [] {
        OwnedKeyParts k;
        // Any of the three owned types would give the same parts, since they share one Fields
        // overload; only the upper bound differs, and it is ignored here.
        SoubiSaveData entry;
        Fields(k, entry);
        return k.parts;
    }();
    return parts;
}

// Writes (or, in `read`, reads back) the numbers of one entry in that form.
struct OwnedFastForm {
    SaveData::Limits limits;  // not used
    std::string* out = nullptr;
    StoredJsonReader* in = nullptr;
    std::size_t next = 0;
    bool ok = true;
    void Int(const char*, int& v, int, int) {
        // The nth call takes the nth part, which works because Fields visits the members in a
        // fixed order. `next` is not reset, so a form serves one entry only.
        const std::string& part = OwnedParts()[next++];
        if (out) {
            // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out
            // of room.
            char digits[16];
            *out += part;
            out->append(digits, static_cast<std::size_t>(
                                    std::to_chars(digits, digits + sizeof digits, v).ptr - digits));
            return;
        }
        std::int64_t read = 0;
        // Once one part fails to match, `ok` stays false and the later calls read nothing more.
        // The caller must then rewind, because part of the entry has already been consumed.
        ok = ok && in->TryLiteral(part) && in->ReadInt64(read) && read >= kIntMin && read <= kIntMax;
        if (ok) v = static_cast<int>(read);
    }
};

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
    void Owned(const char* key, std::vector<std::optional<T>>& list, bool) {
        w.Key(key);
        w.BeginArray();
        std::string entryText;
        for (auto& entry : list) {
            if (!entry) {
                // An empty slot is written as null and not left out, because an entry's position
                // in the list is its index.
                w.Null();
                continue;
            }
            // One buffer serves the whole list, so its memory is reused from entry to entry.
            entryText.clear();
            OwnedFastForm form;
            form.out = &entryText;
            Fields(form, *entry);
            entryText += '}';
            w.RawValue(entryText);
        }
        w.EndArray();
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

std::string TooDeep() {
    return "the text is nested deeper than " + std::to_string(JsonLimits::kMaxDepth) + " levels";
}

// Adds field paths and type checks to the JSON reader. The first failure sets the reason and
// clears m_ok; later failures leave the reason alone, so the message names the earliest fault. The
// methods return false on failure, and callers are expected to stop there.
class Reader {
public:
    Reader(std::string_view text, std::string* error) : in(text), m_error(error) {}

    StoredJsonReader in;

    bool ok() const { return m_ok && !in.failed(); }

    // Reports the value at hand as not what the field needs.
    bool WrongType(std::string_view prefix, std::string_view key, std::size_t index, const char* expected) {
        // Broken text is reported as a syntax error and not as a wrong type, since there is no
        // whole value to describe.
        if (in.failed()) return Syntax();
        if (m_ok && m_error) {
            // The prefix already ends in a dot, so a fault in the third stat gives
            // heroSaveData.pointList[2].
            std::string path = std::string(prefix) + std::string(key);
            if (index != std::string::npos) path += "[" + std::to_string(index) + "]";
            *m_error = path + ": expected " + expected + ", found " + StoredJsonReader::TypeName(in.Peek());
        }
        m_ok = false;
        return false;
    }

    bool Syntax() {
        if (m_ok && m_error)
            *m_error = in.tooDeep() ? TooDeep() : "the text is not JSON (" + in.error() + ")";
        m_ok = false;
        return false;
    }

    bool Int(std::string_view prefix, std::string_view key, int& field,
             std::size_t index = std::string::npos) {
        std::int64_t v = 0;
        // Read at 64 bits first, so that a number too large for an int is refused and not wrapped.
        // 3000000000 fails the whole read here; it does not reach the clamping in Normalise.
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
        // Collected in a local list, so the field keeps its old contents unless the whole array is
        // read.
        std::vector<int> list;
        list.reserve(field.size());
        while (in.NextElement()) {
            int v = 0;
            if (!Int(prefix, key, v, list.size())) return false;
            list.push_back(v);
        }
        // The loop ends both at the closing bracket and on broken text; this tells the two apart.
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
            // m_want only views this call's `key`. After a nested Object returns, it refers to a
            // string that no longer exists, so Record and Owned must set m_found again, and Match
            // must test m_found before it looks at m_want.
            m_want = key;
            m_found = false;
            // The whole field list is run for each key, so the order of keys in the text does not
            // matter. A number given twice is read twice, and the later one stays.
            Fields(*this, rec);
            if (!m_found) good = r.in.SkipValue();
        }
        // NextKey also returns false on broken text, so the end of the loop alone does not mean
        // success.
        good = good && r.ok();
    }

    void Int(const char* key, int& v, int, int) {
        if (Match(key)) good = r.Int(m_prefix, key, v);
    }
    // A separate overload for 64-bit fields: totals such as gold may exceed an int and must not go
    // through the 32-bit check.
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
    void Owned(const char* key, std::vector<std::optional<T>>& list, bool) {
        if (!Match(key)) return;
        good = ReadOwned(key, list);
        m_found = true;  // the entries' keys reset the match
    }
    template <typename Rec>
    void Record(const char* key, Rec& rec) {
        if (!Match(key)) return;
        bool isObject = false;
        good = r.BeginRecord(key, &isObject);
        if (good && isObject) {
            const std::string outer = m_prefix;
            // Only the error paths use the prefix; matching compares the bare key. The old prefix
            // is put back afterwards, so later fields of the outer record are named correctly.
            m_prefix += key;
            m_prefix += '.';
            Object(rec);
            m_prefix = outer;
        }
        m_found = true;  // the inner keys reset the match
    }

private:
    template <typename T>
    bool ReadOwned(const char* key, std::vector<std::optional<T>>& field) {
        StoredJsonReader& in = r.in;
        if (in.Peek() == Type::Null) return in.ReadNull();
        if (!in.BeginArray()) return r.WrongType("", key, std::string::npos, "an array of records");
        std::vector<std::optional<T>> list;
        list.reserve(field.size());
        while (in.NextElement()) {
            if (in.Peek() == Type::Null) {
                in.ReadNull();
                // An empty entry holds the place, so the entries after it keep their indexes.
                list.emplace_back();
                continue;
            }
            T entry;
            // Fast path for the form this game writes; anything else takes the general one.
            const std::size_t mark = in.Position();
            OwnedFastForm form;
            form.in = &in;
            Fields(form, entry);
            if (form.ok && in.TryLiteral("}")) {
                list.emplace_back(entry);
                continue;
            }
            in.Rewind(mark);
            // The fast path may have filled part of the entry before it gave up: {"getBoolInt":1}
            // matches the first part and fails at the second. The general read therefore starts
            // again from the mark with default values.
            entry = T{};
            if (!in.BeginObject()) return r.WrongType("", key, list.size(), "a record");
            const std::string outer = m_prefix;
            // The list's size so far is the index of this entry, nulls included. The outer prefix
            // is left out because owned lists occur only at the top level of the record.
            m_prefix = std::string(key) + "[" + std::to_string(list.size()) + "].";
            Object(entry);
            m_prefix = outer;
            if (!good) return false;
            list.emplace_back(entry);
        }
        if (in.failed()) return r.Syntax();
        field = std::move(list);
        return true;
    }

    // True for at most one field per key: a match sets m_found, and the remaining fields of the
    // pass then fall through at the first test. An empty key is refused before its first letter is
    // looked at.
    bool Match(const char* key) {
        // The first letter rules out most fields before the whole key is compared.
        if (m_found || m_want.empty() || m_want[0] != key[0] || m_want != key) return false;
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
    // A count of 0 means the table is not loaded, and the full list size is used instead.
    // Otherwise the highest index would be -1, below the lower bound of 0. Larger tables are
    // capped, because a save has no owned entries beyond kOwnedListSize.
    auto rows = [](std::size_t loaded) {
        return loaded > 0 ? static_cast<int>(std::min<std::size_t>(loaded, kOwnedListSize)) : kOwnedListSize;
    };
    Limits l;
    l.bukiRows = rows(bukiRows);
    l.bouguRows = rows(bouguRows);
    l.akuseRows = rows(akuseRows);
    l.girlRows = rows(girlRows);
    // Without enemy rows the default of Limits stays. The cap keeps the count within an int before
    // the cast.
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
    // Before the canvas exists there are no tables to ask, so the zeros select the fallback sizes.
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

// `out` should be a default record, because fields that the text does not name are left as they
// are. On false it may be partly filled and must be discarded, as SavableSingleton::Instance does.
// Without `limits`, the ranges come from the running game's tables.
bool SaveData::FromJson(std::string_view text, SaveData& out, std::string* error, int* normalised,
                        const Limits* limits) {
    // The size is checked first; the reader itself stops at the depth limit.
    if (std::string reason = JsonLimits::CheckSize(text.size()); !reason.empty()) {
        if (error) *error = "the text is " + reason;
        return false;
    }
    Reader r(text, error);
    if (r.in.Peek() != Type::Object) {
        // Reads past the value only to choose the message: [1] is valid JSON of the wrong kind,
        // while [1 is not JSON at all.
        const bool json = r.in.SkipValue() && r.in.AtEnd();
        if (error)
            *error = json             ? "the text is not a JSON object"
                     : r.in.tooDeep() ? TooDeep()
                                      : "the text is not JSON";
        return false;
    }
    r.in.BeginObject();
    ReadWalk walk(r);
    walk.Object(out);
    // A failure while moving to the next key or skipping an unknown value has not set a reason
    // yet; this sets it. If a field already reported one, that reason stays.
    if (r.in.failed()) r.Syntax();
    if (r.ok() && !r.in.AtEnd()) {
        if (error) *error = "the text is not JSON (something follows the record)";
        return false;
    }
    if (!r.ok()) return false;
    // Runs only after the whole record is read, since some ranges depend on other fields, and
    // those may come later in the text.
    const int changed = limits ? out.Normalise(*limits) : out.Normalise();
    if (normalised) *normalised = changed;
    return true;
}

std::int64_t SaveData::SaturatingAdd(std::int64_t value, std::int64_t amount) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(value, amount, &sum)) return sum;
    // A sum overflows only when both operands have the same sign, so the sign of `amount` tells
    // which end was passed.
    return amount > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

int SaveData::SaturatingAdd(int value, std::int64_t amount) {
    // The cast selects the 64-bit overload; without it this function would call itself without
    // end. 2147483000 + 1000 gives 2147484000 there and is then limited to 2147483647.
    const std::int64_t sum = SaturatingAdd(static_cast<std::int64_t>(value), amount);
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void SaveData::AddGold(std::int64_t amount) {
    // A negative amount spends. With 30 gold, -50 leaves 0 and the shortfall is not reported, so a
    // caller that needs the full price must compare first.
    moneyData.gold = std::max<std::int64_t>(0, SaturatingAdd(moneyData.gold, amount));
}

void SaveData::AddCrystal(std::int64_t amount) {
    moneyData.crystal = std::max(0, SaturatingAdd(moneyData.crystal, amount));
}

namespace {

// Brings each field into its range, counting and logging what it changes.
struct NormaliseWalk {
    const SaveData::Limits& limits;
    int changed = 0;
    std::string prefix;
    const char* entryList = nullptr;  // within an owned list's entry: the list and the index
    std::size_t entryIndex = 0;

    // "heroSaveData.pointList", "bukiSaveDataList[3].plusAmount": formed when a value changes.
    std::string Name(const char* key) const {
        if (!entryList) return prefix + key;
        return prefix + entryList + "[" + std::to_string(entryIndex) + "]." + key;
    }

    template <typename T>
    void Clamp(const std::string& name, T& v, T lo, T hi) {
        // Counts and warns without testing, so callers must have found the value out of range
        // already.
        const T was = v;
        v = std::clamp(v, lo, hi);
        ++changed;
        Log::Warn("save: {} was {}, out of its range {} .. {}; it is now {}", name, was, lo, hi, v);
    }
    // A list brought to `defaults`' length: missing entries take the defaults, extras go.
    template <typename T>
    void Length(const std::string& name, std::vector<T>& list, const std::vector<T>& defaults) {
        if (list.size() == defaults.size()) return;
        Log::Warn("save: {} had {} entries where {} belong; {}", name, list.size(), defaults.size(),
                  list.size() < defaults.size() ? "the missing ones take their defaults"
                                                : "the extra ones are dropped");
        // Entries keep their positions: of 3 where 5 belong, 0 to 2 stay and 3 and 4 come from the
        // defaults; of 7 where 5 belong, the last two go.
        const std::size_t kept = std::min(list.size(), defaults.size());
        list.resize(kept);
        list.insert(list.end(), defaults.begin() + static_cast<std::ptrdiff_t>(kept), defaults.end());
        ++changed;
    }

    template <typename T>
    void Int(const char* key, T& v, T lo, T hi) {
        if (v < lo || v > hi) Clamp(Name(key), v, lo, hi);
    }
    void Float(const char* key, float& v, float lo, float hi, float fallback) {
        // Tested before the range, because NaN compares false with both bounds and would otherwise
        // pass as valid.
        if (!std::isfinite(v)) {
            Log::Warn("save: {} was not a finite number; it is now {}", Name(key), fallback);
            v = fallback;
            ++changed;
        }
        if (v < lo || v > hi) Clamp(Name(key), v, lo, hi);
    }
    void Text(const char* key, std::string& v) {
        // Repaired before the length is checked: U+FFFD takes three bytes, so the repair can
        // lengthen the text, and the cut below relies on well-formed UTF-8 to find where a
        // character starts.
        if (RepairUtf8(v)) {
            ++changed;
            Log::Warn("save: {} held bytes that are not UTF-8; each is now U+FFFD", Name(key));
        }
        if (v.size() <= kTextMax) return;
        // The cut moves back while it would fall inside a character. If a three-byte character
        // fills bytes 255 to 257, byte 256 is a continuation byte, so the cut moves to 255 and the
        // character is dropped whole.
        std::size_t cut = kTextMax;
        while (cut > 0 && (static_cast<unsigned char>(v[cut]) & 0xc0) == 0x80) --cut;  // a whole character
        Log::Warn("save: {} was {} bytes long; it is cut to its first {}", Name(key), v.size(), cut);
        v.resize(cut);
        ++changed;
    }
    void Scene(const char* key, std::string& v, const std::string& fallback) {
        Text(key, v);
        // The default scene is accepted without a lookup, and without a sceneExists function any
        // name is kept.
        if (v == fallback || !limits.sceneExists || limits.sceneExists(v)) return;
        Log::Warn("save: {} named the scene \"{}\", which the game does not have; it is now {}", Name(key), v,
                  fallback);
        v = fallback;
        ++changed;
    }
    void List(const char* key, std::vector<int>& list, const std::vector<int>& defaults, int lo, int hi) {
        // Length makes the same test; repeating it here avoids forming the name for a list that is
        // already right.
        if (list.size() != defaults.size()) Length(Name(key), list, defaults);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] < lo || list[i] > hi)
                Clamp(Name(key) + "[" + std::to_string(i) + "]", list[i], lo, hi);
    }
    // Accessory boxes: a row of the table, or any negative value for an empty box.
    void Boxes(const char* key, std::vector<int>& list, const std::vector<int>& defaults, int rows) {
        if (list.size() != defaults.size()) Length(Name(key), list, defaults);
        for (std::size_t i = 0; i < list.size(); ++i) {
            // With 40 rows, 39 stays, 40 becomes -10, and a stored -1 is left as it is, since any
            // negative value already means empty.
            if (list[i] < rows) continue;
            Log::Warn("save: {}[{}] named accessory {} of {}; the box is now empty", Name(key), i, list[i],
                      rows);
            list[i] = -10;
            ++changed;
        }
    }
    template <typename T>
    void Owned(const char* key, std::vector<std::optional<T>>& list, bool prepared) {
        // A prepared game has a record at every index.
        if (list.size() != SaveData::kOwnedListSize) {
            // Entries added to a short list are default records in a prepared game and empty slots
            // otherwise.
            Length(key, list,
                   std::vector<std::optional<T>>(SaveData::kOwnedListSize,
                                                 prepared ? std::optional<T>(T{}) : std::nullopt));
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            // Only a pointer and an index are set per entry, so no text is built for values in
            // range. The pointer is cleared afterwards, or the fields after the list would be
            // named as if they were inside it.
            entryList = key;
            entryIndex = i;
            Fields(*this, *list[i]);
            entryList = nullptr;
        }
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
    // The walk keeps a reference to the limits; this temporary lives until the call returns, which
    // is long enough.
    return Normalise(GameLimits());
}

int SaveData::Normalise(const Limits& limits) {
    NormaliseWalk walk{limits};
    Fields(walk, *this);
    // SavableSingleton::Instance saves the record again when this count is above 0, so a value
    // already in range must not be counted.
    return walk.changed;
}
