/*
 * Turns the save record into JSON text and back, and moves such texts in and out of the settings
 * store. ToJson writes the fields in a fixed order. FromJson reads a text value by value onto a
 * default record, and Normalise then pulls readable but impossible values into range; a text that
 * cannot be read goes to KeepUnreadable through SavableSingleton. A new field therefore needs a
 * line in ToJson, one in the matching read function and, if it has a range, one in Normalise. The
 * saturating adds keep money from wrapping or going below zero.
 */
#include "game/shell/SaveData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/StoredJson.h"
#include "game/shell/CommonCanvas.h"

namespace savable_detail {

// An empty result makes SavableSingleton::Instance keep its default record, so a stored empty text
// counts the same as a missing one.
std::string LoadText(const std::string& key) {
    return SettingsStore::Current().GetString(key);
}

void KeepUnreadable(const std::string& key, const std::string& text, const std::string& reason) {
    SettingsStore& store = SettingsStore::Current();
    std::string keptKey;
    // Looks for the first free number, so a text kept earlier is not overwritten: if
    // "SaveData.unreadable.1" were taken for the key "SaveData", this one would go to
    // "SaveData.unreadable.2".
    for (int n = 1;; ++n) {
        keptKey = fmt::format("{}.unreadable.{}", key, n);
        if (!store.Has(keptKey)) break;
    }
    store.SetString(keptKey, text);
    // With the original key gone, the next load finds nothing stored and does not fail on the same
    // text again.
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
    // The key and its array are written together, so the call has to stand directly inside an open
    // object.
    w.Key(key);
    w.BeginArray();
    for (int v : list) w.Int(v);
    w.EndArray();
}

// Writes one array element per list position. An absent record becomes null and is not left out,
// so the records after it keep their index; Reader::OwnedList turns the null back into an empty
// optional.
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
        // The longest entry fits the buffer: 14 characters for each of the two key parts, at most
        // 11 for each int ("-2147483648") and 1 for the closing brace make 51 of 64. A further
        // field or a longer key has to be added to this sum, because put does not check the space
        // left.
        char* p = buffer;
        auto put = [&p](std::string_view text) {
            std::memcpy(p, text.data(), text.size());
            p += text.size();
        };
        // The spelling, the order and the lack of spaces match the literals that Reader::OwnedList
        // tries first. If only one side changed, entries would still load, but through the slower
        // general path.
        put(R"({"getBoolInt":)");
        // to_chars adds no terminator and returns the end of the digits, which is where the next
        // part starts.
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

// The fast path reads 64-bit numbers into int fields. A value such as 2147483648 fails here, so it
// is not wrapped by the cast, and the general path then reports it.
bool FitsInt(std::int64_t v) {
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// Adds typed field reads and readable reasons to StoredJsonReader. The first failure sticks: it
// clears m_ok, and later reports leave the text in *m_error alone, so the caller sees the cause
// and not its consequences.
class Reader {
public:
    Reader(std::string_view text, std::string* error) : in(text), m_error(error) {}

    // Public because the record functions below drive the key loop and skip unknown values
    // themselves.
    StoredJsonReader in;

    // Failure has two sources: m_ok is cleared when a value does not suit its field, while
    // in.failed() tells of broken text that may not have been reported yet. Both have to be asked.
    bool ok() const { return m_ok && !in.failed(); }

    // Reports the value at hand as not what the field needs.
    bool WrongType(std::string_view prefix, std::string_view key, std::size_t index, const char* expected) {
        // A typed read also fails when the text itself is broken at this point; that is reported
        // as a syntax error and not as a wrong type.
        if (in.failed()) return Syntax();
        if (m_ok && m_error) {
            std::string path = std::string(prefix) + std::string(key);
            // With the prefix "heroSaveData.", the key "pointList" and the index 3, the message
            // begins "heroSaveData.pointList[3]: expected". npos stands for no index, since 0 is a
            // real one.
            if (index != std::string::npos) path += "[" + std::to_string(index) + "]";
            *m_error = path + ": expected " + expected + ", found " + StoredJsonReader::TypeName(in.Peek());
        }
        m_ok = false;
        return false;
    }

    // Returns false in every case so that a caller can return the call itself, and keeps an
    // earlier message if there is one.
    bool Syntax() {
        if (m_ok && m_error) *m_error = "the text is not JSON (" + in.error() + ")";
        m_ok = false;
        return false;
    }

    bool Int(std::string_view prefix, std::string_view key, int& field,
             std::size_t index = std::string::npos) {
        std::int64_t v = 0;
        // The range is tested on the 64-bit value before the cast, so 3000000000 is refused and
        // not wrapped to a negative number. The field is untouched when the read fails.
        if (!in.ReadInt64(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return WrongType(prefix, key, index, "a 32-bit integer");
        }
        field = static_cast<int>(v);
        return true;
    }

    bool Int64(std::string_view prefix, std::string_view key, std::int64_t& field) {
        // No range test is needed, since the field is as wide as the number the reader delivers.
        if (!in.ReadInt64(field)) return WrongType(prefix, key, std::string::npos, "a 64-bit integer");
        return true;
    }

    bool Float(std::string_view prefix, std::string_view key, float& field) {
        double v = 0;
        if (!in.ReadDouble(v)) return WrongType(prefix, key, std::string::npos, "a number");
        // The value loses precision here, since the fields are floats. Whether it is finite is not
        // tested at this point; Normalise does that for battleLimit and the hero's position.
        field = static_cast<float>(v);
        return true;
    }

    bool String(std::string_view prefix, std::string_view key, std::string& field) {
        if (in.Peek() == Type::Null) return in.ReadNull();  // a null text keeps its default
        if (!in.ReadString(field)) return WrongType(prefix, key, std::string::npos, "a string");
        return true;
    }

    bool IntList(std::string_view prefix, std::string_view key, std::vector<int>& field) {
        // A null list leaves the field with what it had, which is its default on a fresh record.
        if (in.Peek() == Type::Null) return in.ReadNull();
        if (!in.BeginArray()) return WrongType(prefix, key, std::string::npos, "an array of integers");
        // The elements are gathered aside and moved in at the end, so a bad element halfway leaves
        // the field's own list whole.
        std::vector<int> list;
        list.reserve(field.size());
        while (in.NextElement()) {
            int v = 0;
            // The size of the list so far is the index of the element being read, so the message
            // points at the right entry.
            if (!Int(prefix, key, v, list.size())) return false;
            list.push_back(v);
        }
        // NextElement returns false at the closing bracket and also on broken text, so the reader
        // has to be asked which it was.
        if (in.failed()) return Syntax();
        field = std::move(list);
        return true;
    }

    // Reads an array of records or nulls, the counterpart of WriteOwnedList. Each element is first
    // tried against the exact form that function writes and, if that does not match, read again as
    // an ordinary object with keys in any order.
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
                // The empty optional holds the position, so the indices after it do not shift.
                list.emplace_back();
                continue;
            }
            // Starts from the type's defaults for each element, so a field that an entry does not
            // name keeps its default.
            Owned owned;
            // Fast path for the form this game writes; anything else takes the general one.
            const std::size_t mark = in.Position();
            // The fast path reads into these locals, so an attempt that stops halfway leaves
            // `owned` untouched for the general path.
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
            // The failed attempt may have consumed part of the element, so the general path starts
            // again from its first character.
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
                // OwnedInt has already formed its message when it fails. A failed SkipValue only
                // marks the reader, so Syntax supplies the text here; if a message exists, Syntax
                // leaves it as it is.
                if (!good) return ok() ? false : (in.failed() ? Syntax() : false);
            }
            if (in.failed()) return Syntax();
            list.emplace_back(owned);
        }
        // As in IntList, the end of the loop may also mean broken text, and the field must not be
        // replaced then.
        if (in.failed()) return Syntax();
        field = std::move(list);
        return true;
    }

    // A nested record: false when the value is neither an object nor null. On null the
    // record keeps its defaults and *isObject is false.
    bool BeginRecord(std::string_view key, bool* isObject) {
        *isObject = false;
        // The caller gets the result of ReadNull together with *isObject false, and so leaves
        // without entering its key loop.
        if (in.Peek() == Type::Null) return in.ReadNull();
        if (!in.BeginObject()) return WrongType("", key, std::string::npos, "an object");
        *isObject = true;
        return true;
    }

private:
    // Does what Int does for a number inside a list entry, where the path needs the index in the
    // middle: the list "bukiSaveDataList", the index 3 and the key "plusAmount" give
    // "bukiSaveDataList[3].plusAmount". The prefix is only put together on failure, so good
    // entries cost no string work.
    bool OwnedInt(std::string_view listKey, std::size_t index, std::string_view key, int& field) {
        std::int64_t v = 0;
        if (!in.ReadInt64(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            const std::string prefix = std::string(listKey) + "[" + std::to_string(index) + "].";
            return WrongType(prefix, key, std::string::npos, "a 32-bit integer");
        }
        field = static_cast<int>(v);
        return true;
    }

    // May be null, in which case only the result tells of a failure. The string belongs to the
    // caller and has to outlive the Reader.
    std::string* m_error;
    bool m_ok = true;
};

bool ReadMoney(Reader& r, MoneyData& money) {
    bool isObject = false;
    // This exit serves both null and a wrong type, and ok() separates them: true for null, where
    // the defaults stay, and false after WrongType has reported.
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
    // NextKey also ends the loop when the text breaks off, so reaching this line is not success in
    // itself.
    return r.ok();
}

// Works like ReadMoney. Fields are written as they are read, so a failure halfway leaves the
// record partly filled; SavableSingleton::Instance then discards the whole object and starts from
// a new default one.
bool ReadHero(Reader& r, HeroSaveData& h) {
    bool isObject = false;
    if (!r.BeginRecord("heroSaveData", &isObject) || !isObject) return r.ok();
    // The prefix serves the messages alone; keys are compared without it.
    const char* p = "heroSaveData.";
    std::string key;
    // Each branch has to call the read that fits its field's type. Keys may come in any order,
    // since every one is compared by name.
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

// Follows the pattern of ReadHero. A null userId, heroName or verString is accepted and keeps its
// default, while a null number is a wrong type and stops the read.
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

// Writes the whole record as one object. Each key has to be spelled just as the read functions
// compare it: a key they do not know is skipped without a message, and its field would come back
// as the default after the next load.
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
    // From here to the matching EndObject the keys belong to the nested record that ReadHero
    // reads. A field written after that EndObject would land at the top level, where FromJson
    // would skip it as unknown.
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

    // These four lists may hold nulls, so they use the record form; the lists of plain numbers
    // below go through WriteIntList.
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

// The form that SavableSingleton calls; it drops the count of corrected values.
bool SaveData::FromJson(std::string_view text, SaveData& out, std::string* error) {
    return FromJson(text, out, error, nullptr);
}

// Expects `out` to be freshly constructed, since a key missing from the text leaves its field
// alone. On false, `out` may be partly filled and has not been through Normalise, so it should not
// be used.
bool SaveData::FromJson(std::string_view text, SaveData& out, std::string* error, int* normalised) {
    Reader r(text, error);
    if (r.in.Peek() != Type::Object) {
        // Skipping the whole value tells two cases apart: "[1,2]" is sound JSON of the wrong kind,
        // while "[1,2" is not JSON. The caller gets a different reason for each.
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
        // Leaves the loop and not the function, so that the checks below can still form a message
        // for a value that could not be skipped.
        if (!good) break;
    }
    // Covers what has no message yet: a NextKey that stopped on broken text and a failed
    // SkipValue, here or in a nested record. A reason reported earlier stays in place.
    if (r.in.failed()) r.Syntax();
    // Anything after the closing brace, such as a second object, rejects the text even though
    // every field was read.
    if (r.ok() && !r.in.AtEnd()) {
        if (error) *error = "the text is not JSON (something follows the record)";
        return false;
    }
    if (!r.ok()) return false;
    // Runs only on a text that was read to its end. Corrected values do not make the load fail;
    // their number goes to the caller that asks for it.
    const int changed = out.Normalise();
    if (normalised) *normalised = changed;
    return true;
}

std::int64_t SaveData::SaturatingAdd(std::int64_t value, std::int64_t amount) {
    std::int64_t sum = 0;
    // The builtin reports overflow through its result, where a plain signed addition that
    // overflows would be undefined behaviour.
    if (!__builtin_add_overflow(value, amount, &sum)) return sum;
    // A sum can only overflow when both operands have the same sign, so the sign of the amount
    // alone tells which end was passed: the maximum plus 1 stays the maximum, and the minimum plus
    // -1 stays the minimum.
    return amount > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

int SaveData::SaturatingAdd(int value, std::int64_t amount) {
    // The cast picks the 64-bit overload; without it this function would call itself without end.
    // The sum is then cut to the int range: 2147483647 plus 5 is 2147483652 and comes back as
    // 2147483647.
    const std::int64_t sum = SaturatingAdd(static_cast<std::int64_t>(value), amount);
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A negative amount takes gold away, and the result stops at zero: 30 with -50 leaves 0. The
// shortfall is not reported, so a caller that must refuse a purchase has to compare the balance
// first.
void SaveData::AddGold(std::int64_t amount) {
    moneyData.gold = std::max<std::int64_t>(0, SaturatingAdd(moneyData.gold, amount));
}

void SaveData::AddCrystal(std::int64_t amount) {
    // The int field selects the int overload, so crystals stop at the int maximum although the
    // amount may be a 64-bit number.
    moneyData.crystal = std::max(0, SaturatingAdd(moneyData.crystal, amount));
}

namespace {

constexpr int kPlusMax = 150;  // the enhancement cap of weapons, armour and accessories
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// Counts and logs the values Normalise changes.
// A value's place in the record for the warning: "pointList", "pointList[3]" or
// "bukiSaveDataList[3].plusAmount". Formed only when a value is changed.
struct Path {
    Path(std::string_view n, std::size_t i = std::string::npos, std::string_view f = {})
        : name(n), index(i), field(f) {}
    // Not explicit, so Normalise can pass a plain literal where a Path is expected.
    Path(const char* n) : Path(std::string_view(n)) {}
    // A view and not a copy: the text behind it has to live as long as the Path, which holds for
    // literals and for arguments used within one call.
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
        // Both bounds are allowed values. The usual case returns here, before any text for the
        // warning is formed.
        if (v >= lo && v <= hi) return;
        const T was = v;
        // std::clamp needs lo <= hi, so a caller that computes a bound has to make sure of that
        // first.
        v = std::clamp(v, lo, hi);
        ++changed;
        Log::Warn("save: {} was {}, out of its range {} .. {}; it is now {}", path.Text(), was, lo, hi, v);
    }
    // Other numbers go to the nearer of the two: 7 becomes 1 and -3 becomes 0.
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
        // With 3 entries where 5 belong, 3 are kept and the defaults at 3 and 4 are appended. With
        // 7, the first 5 are kept and the insert adds nothing.
        const std::size_t kept = std::min(list.size(), defaults.size());
        list.resize(kept);
        list.insert(list.end(), defaults.begin() + static_cast<std::ptrdiff_t>(kept), defaults.end());
        // Counts once per list, however many entries were added or dropped.
        ++changed;
    }
    void Flags(std::string_view path, std::vector<int>& list, std::size_t length) {
        // Only the length comes from the caller; missing flags are filled with 0.
        Length(path, list, std::vector<int>(length, 0));
        for (std::size_t i = 0; i < list.size(); ++i) Flag({path, i}, list[i]);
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
        // Runs after the length is settled, so added records are checked as well. An empty
        // optional has no values to test and is passed over.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            Flag({path, i, "getBoolInt"}, list[i]->getBoolInt);
            Range({path, i, "plusAmount"}, list[i]->plusAmount, 0, plusMax);
        }
    }
};

// Rows of a table the save indexes into: the loaded table's, else the owned list's length.
int Rows(std::size_t loaded) {
    // A table that has not been loaded has 0 rows and counts as the full list length. A longer
    // table is cut to that length, because the same numbers also index the owned lists.
    return loaded > 0 ? static_cast<int>(std::min<std::size_t>(loaded, SaveData::kOwnedListSize))
                      : SaveData::kOwnedListSize;
}

}  // namespace

// Brings each checked value into its range in place, logs every change and returns how many there
// were. The order matters in places: lengths are settled before entries are checked, and a value
// that limits another is corrected before it is used.
int SaveData::Normalise() {
    // A fresh record supplies the list lengths and fallback values, so a changed default carries
    // over to these corrections by itself.
    const SaveData defaults;
    Fixer f;
    int buki = SaveData::kOwnedListSize, bougu = buki, akuse = buki, girl = buki;
    // The canvas may not exist yet when a record is loaded. Item numbers are then held to the
    // owned list's length alone, which is a looser limit than a shorter table would give.
    if (const CommonCanvas* cc = CommonCanvas::s_CommonCanvas) {
        buki = Rows(cc->bukiMasterTable.masters.size());
        bougu = Rows(cc->bouguMasterTable.masters.size());
        akuse = Rows(cc->akuseMasterTable.masters.size());
        girl = Rows(cc->girlMasterTable.masters.size());
    }

    f.Flag("heroMoveBoolInt", heroMoveBoolInt);
    f.Flag("firstGameSceneBoolInt", firstGameSceneBoolInt);
    // An upper bound equal to the type's maximum cannot be exceeded, so here only negative values
    // are corrected.
    f.Range("moneyData.gold", moneyData.gold, std::int64_t{0}, kInt64Max);
    f.Range("moneyData.crystal", moneyData.crystal, 0, kIntMax);

    HeroSaveData& h = heroSaveData;
    f.Range("heroSaveData.totalExp", h.totalExp, std::int64_t{0}, kInt64Max);
    f.Range("heroSaveData.nextTotalExp", h.nextTotalExp, std::int64_t{0}, kInt64Max);
    f.Range("heroSaveData.saveLevel", h.saveLevel, 1, kIntMax);
    f.Range("heroSaveData.furiwakePoint", h.furiwakePoint, 0, kIntMax);
    f.Length("heroSaveData.pointList", h.pointList, defaults.heroSaveData.pointList);
    // The list already has its default length here, so entries that were just filled in are
    // checked along with the stored ones.
    for (std::size_t i = 0; i < h.pointList.size(); ++i)
        f.Range({"heroSaveData.pointList", i}, h.pointList[i], 0, kIntMax);
    // The numbers count rows from zero: with 20 rows, 0 to 19 are valid and a stored 25 becomes
    // 19.
    f.Range("heroSaveData.buki_number", h.buki_number, 0, buki - 1);
    f.Range("heroSaveData.bougu_number", h.bougu_number, 0, bougu - 1);
    f.Length("heroSaveData.setAkuseNumberList", h.setAkuseNumberList,
             defaults.heroSaveData.setAkuseNumberList);
    for (std::size_t i = 0; i < h.setAkuseNumberList.size(); ++i) {
        int& box = h.setAkuseNumberList[i];
        if (box < akuse) continue;  // a row, or any negative value: an empty box
        Log::Warn("save: heroSaveData.setAkuseNumberList[{}] named accessory {} of {}; the box is now empty",
                  i, box, akuse);
        // An accessory number past the table is not moved to the last row, as a weapon's is, but
        // empties its box. With 30 rows, 29 stays, 30 becomes -10, and a stored -1 stays -1.
        box = -10;
        // This correction does not go through Range, so it has to be counted by hand.
        ++f.changed;
    }
    f.Range("heroSaveData.girlNumber", h.girlNumber, 0, girl - 1);
    // Has to come before Range: NaN fails both comparisons there, and std::clamp would hand it
    // back unchanged.
    f.Finite("heroSaveData.battleLimit", h.battleLimit, defaults.heroSaveData.battleLimit);
    f.Range("heroSaveData.battleLimit", h.battleLimit, 0.0f, std::numeric_limits<float>::max());
    f.Range("heroSaveData.battleCount", h.battleCount, 0, kIntMax);
    f.Range("heroSaveData.bossCount", h.bossCount, 0, kIntMax);
    f.Range("heroSaveData.loseCount", h.loseCount, 0, kIntMax);
    // A position may be negative or of any size, so only infinities and NaN are replaced.
    f.Finite("heroSaveData.heroPosX", h.heroPosX, 0.0f);
    f.Finite("heroSaveData.heroPosY", h.heroPosY, 0.0f);

    PlayerSaveData& p = playerSaveData;
    f.Flag("playerSaveData.revireBoolInt", p.revireBoolInt);
    f.Range("playerSaveData.roundGameCount", p.roundGameCount, 1, kIntMax);
    f.Range("playerSaveData.maxLevel", p.maxLevel, 0, kIntMax);
    f.Range("playerSaveData.maxDamage", p.maxDamage, std::int64_t{0}, kInt64Max);
    f.Range("playerSaveData.totalBattleCount", p.totalBattleCount, 0, kIntMax);
    f.Range("playerSaveData.totalBossCount", p.totalBossCount, 0, kIntMax);
    f.Range("playerSaveData.totalEnemyCount", p.totalEnemyCount, 0, kIntMax);
    f.Range("playerSaveData.totalGetCharactor", p.totalGetCharactor, 0, kIntMax);

    // Read after Flag has corrected the value, so a stored 5 has become 1 and counts as prepared.
    // It decides whether positions missing from the owned lists are filled with default records or
    // left empty.
    const bool prepared = firstGameSceneBoolInt == 1;
    f.OwnedList("bukiSaveDataList", bukiSaveDataList, prepared, kPlusMax);
    f.OwnedList("bouguSaveDataList", bouguSaveDataList, prepared, kPlusMax);
    f.OwnedList("akuseSaveDataList", akuseSaveDataList, prepared, kPlusMax);
    // The other three owned lists are capped at kPlusMax; here plusAmount has no upper limit
    // beyond its type.
    f.OwnedList("girlSaveDataList", girlSaveDataList, prepared, kIntMax);
    f.Flags("bossGekihaList", bossGekihaList, defaults.bossGekihaList.size());
    f.Flags("oneDropItemList", oneDropItemList, defaults.oneDropItemList.size());
    f.Flags("plusEndCountList", plusEndCountList, defaults.plusEndCountList.size());
    f.Range("plusEndCount", plusEndCount, 0, kIntMax);
    f.Flags("goldObjectList", goldObjectList, defaults.goldObjectList.size());
    f.Flags("crystalObjectList", crystalObjectList, defaults.crystalObjectList.size());
    f.Flag("bgmBoolInt", bgmBoolInt);
    f.Flag("seBoolInt", seBoolInt);
    f.Flag("statusPanelBoolInt", statusPanelBoolInt);
    f.Range("koukokuAmount", koukokuAmount, 0, kIntMax);
    f.Flag("dougaGetBoolInt", dougaGetBoolInt);
    f.Range("nowEnemyLevel", nowEnemyLevel, 1, kIntMax);
    f.Range("minSelectEnemyNum", minSelectEnemyNum, 0, kIntMax);
    // Uses the minimum corrected on the line above, so the pair ends up in order: a stored 5 and 3
    // become 5 and 5, and -2 and -1 become 0 and 0. Swapping the two lines could hand std::clamp a
    // stale lower bound.
    f.Range("maxSelectEnemyNum", maxSelectEnemyNum, minSelectEnemyNum, kIntMax);
    f.Flag("tourokuBoolInt", tourokuBoolInt);
    f.Flag("taisenBoolInt", taisenBoolInt);
    f.Flags("tutorialBoolInt", tutorialBoolInt, defaults.tutorialBoolInt.size());
    f.Range("bossGekihaNumber", bossGekihaNumber, 0, kIntMax);
    f.Flag("uramenGetBoolInt", uramenGetBoolInt);
    // Zero means that the record was already in range and nothing was changed.
    return f.changed;
}
