/*
 * Connects the game to the online service: it chooses the backend client, keeps the credentials
 * for each server address, and sends and fetches heroes and ranking entries. Requests go through
 * the local Find and Save, which count those still open. Fetches carry a running number, so a late
 * answer can be told from a newer one. Opponents end up in TengokuCanvas together with the flag
 * heaven waits on, ranking entries in s_rankingList. DataCheck limits a hero's values before
 * sending and after reading opponents.
 */
#include "game/afterlife/MbaasManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "backend/FieldRanges.h"
#include "engine/HttpClient.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Paths.h"
#include "engine/SettingsStore.h"
#include "game/afterlife/EmbeddedBackendClient.h"
#include "game/afterlife/HttpBackendClient.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/field/Hero.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/SaveData.h"

GameStatic<std::optional<MasterRowCounts>> MasterRowCounts::s_override{"MasterRowCounts::s_override"};

namespace {

GameStatic<std::unique_ptr<BackendClient>> s_client{"MbaasManager::client"};
// The latest opponent query, and the one whose answer filled the list last: an answer fills
// the list unless a newer one already did.
GameStatic<std::uint64_t> s_opponentQuery{"MbaasManager::opponentQuery", 0};
// Queries are numbered from 1, so at 0 the first answer to arrive can fill the list.
GameStatic<std::uint64_t> s_opponentFilled{"MbaasManager::opponentFilled", 0};
// The latest ranking fetch: answers to earlier ones are ignored.
GameStatic<std::uint64_t> s_rankingQuery{"MbaasManager::rankingQuery", 0};

// The service's index range and the save's owned lists are the same 100 rows.
static_assert(backend::kTableRowsMax == SaveData::kOwnedListSize);
// If the two limits drifted apart, levels the save allows would be cut on their way to the
// service; the build stops instead.
static_assert(backend::kLevelMax == SaveData::kLevelMax);

std::int32_t Clamp(std::int32_t v, const backend::IntRange& r) {
    return std::clamp(v, r.min, r.max);
}

// An index into a table of `rows` rows, at most the last one and at least the first.
std::int32_t ClampIndex(std::int32_t v, int rows) {
    // The lower bound is applied last, so an empty table gives 0 and not -1. With 50 rows, 60
    // becomes 49 and -5 becomes 0. For an empty table 0 is still no valid index, which HasBadIndex
    // catches.
    return std::max(0, std::min(v, rows - 1));
}

std::vector<std::int64_t> Wide(const auto& list) {
    return std::vector<std::int64_t>(list.begin(), list.end());
}

// The fields from "Level" to "Gold", written on creation and on every update.
void SetProgress(BackendObject& o, const TourokuHeroData& d) {
    // The user id and the name are not among these fields, so rewriting a ranking entry through
    // here leaves both as they were.
    o.SetInt("Level", d.level);
    o.SetIntList("StatusList", Wide(d.statusList));
    o.SetInt("BukiNumber", d.bukiNumber);
    o.SetInt("BouguNumber", d.bouguNumber);
    o.SetInt("BukiPlusAmount", d.bukiPlusAmount);
    o.SetInt("BouguPlusAmount", d.bouguPlusAmount);
    o.SetIntList("AkuseList", Wide(d.akuseList));
    o.SetIntList("AkusePlusAmountList", Wide(d.akusePlusAmountList));
    o.SetInt("GirlNumber", d.girlNumber);
    o.SetInt("Gold", d.gold);
}

std::int32_t HeroLevel() {
    if (Hero::s_hero) return Hero::s_hero->status.level;
    return SaveData::Instance().heroSaveData.saveLevel;
}

template <std::size_t N>
void CopyList(const std::vector<std::int32_t>& from, std::array<std::int32_t, N>& to, const char* field) {
    // The length must match exactly: a shorter list would be read past its end and a longer one
    // cut without notice. The kind Invalid makes ReadOpponents give up the whole answer.
    if (from.size() != N)
        throw BackendFieldError(BackendFieldError::Kind::Invalid, std::string(field) + " has " +
                                                                      std::to_string(from.size()) +
                                                                      " entries, not " + std::to_string(N));
    std::copy_n(from.begin(), N, to.begin());
}

}  // namespace

MasterRowCounts MasterRowCounts::Current() {
    // An override replaces all four counts and the canvas is not looked at. Without either, the
    // counts keep their default values.
    if (s_override) return *s_override;
    MasterRowCounts r;
    if (CommonCanvas* cc = CommonCanvas::s_CommonCanvas) {
        r.buki = static_cast<int>(cc->bukiMasterTable.masters.size());
        r.bougu = static_cast<int>(cc->bouguMasterTable.masters.size());
        r.akuse = static_cast<int>(cc->akuseMasterTable.masters.size());
        r.girl = static_cast<int>(cc->girlMasterTable.masters.size());
    }
    return r;
}

namespace {

MbaasManager::ConnectionOptions s_connection;  // process setting: the command line's, kept across runs
// The opponent queries running (a new query does not cancel the ones before it: their
// answers may still fill the list), oldest first.
GameStatic<std::vector<BackendCancelToken>> s_opponentCancels{"MbaasManager::opponentCancels"};
GameStatic<BackendCancelToken> s_rankingCancel{"MbaasManager::rankingCancel"};  // the fetch running, if any

// Every request fails at once with `reason` (no usable backend).
class Offline : public BackendClient {
public:
    explicit Offline(std::string reason) : reason_(std::move(reason)) {}
    void Find(const BackendQuery&, FindCallback done) override {
        // The failure is posted instead of delivered here, so the callback does not run while its
        // caller is still inside Find.
        MainThreadQueue::Instance().Post([done, r = reason_] { done({}, r); });
    }
    void Save(const BackendObject&, SaveCallback done) override {
        MainThreadQueue::Instance().Post([done, r = reason_] {
            if (done) done(r);
        });
    }

private:
    std::string reason_;
};

// Credentials are filed under this form of the address, so the same server is found with or
// without a slash at the end.
std::string NormalUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

nlohmann::json StoredMap() {
    // An absent or damaged setting reads as an empty map, so callers can search and index it
    // without a check of their own.
    nlohmann::json map = ReadStoredJson(MbaasManager::kCredentialsKey);
    return map.is_object() ? map : nlohmann::json::object();
}

}  // namespace

namespace {

GameStatic<int> s_pending{"MbaasManager::pending", 0};  // requests sent and not answered yet

// The manager's requests: counted until their answer has been handled.
void Find(const BackendQuery& q, BackendClient::FindCallback done) {
    // Counted before the request goes out, so that even an immediate answer cannot take the count
    // below zero.
    ++s_pending;
    MbaasManager::Client().Find(q,
                                [done = std::move(done)](std::vector<BackendObject> objects, BackendError e) {
                                    // The count drops only after the callback. When the ranking
                                    // lookup starts its save from here, the count goes 1, 2, 1 and
                                    // never shows 0 between the two requests.
                                    done(std::move(objects), std::move(e));
                                    --s_pending;
                                });
}

void Save(const BackendObject& o, BackendClient::SaveCallback done) {
    ++s_pending;
    MbaasManager::Client().Save(o, [done = std::move(done)](BackendError e) {
        done(std::move(e));
        --s_pending;
    });
}

// The settings file holds this installation's secrets: only its owner may read it.
void KeepSettingsPrivate() {
    const std::filesystem::path& file = SettingsStore::Current().FilePath();
    if (file.empty()) return;  // in memory
    // SQLite keeps recent changes in side files next to the database, and these can hold the same
    // secrets. The empty suffix is the settings file itself.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::path f = file;
        f += suffix;
        std::error_code ec;
        if (!std::filesystem::exists(f, ec)) continue;
        // The rights are replaced, not added to, so access for the group and for others goes away.
        // With the error code passed in, a failure is logged and does not throw.
        std::filesystem::permissions(f,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
        if (ec)
            Log::Warn("backend: the settings file {} could not be made private: {}", f.string(),
                      ec.message());
    }
}

}  // namespace

int MbaasManager::PendingRequests() {
    return s_pending;
}

void MbaasManager::SetConnectionOptions(ConnectionOptions options) {
    s_connection = std::move(options);
}

InstallationCredentials MbaasManager::StoredCredentials(const std::string& serverUrl) {
    const nlohmann::json map = StoredMap();
    auto it = map.find(NormalUrl(serverUrl));
    InstallationCredentials c;
    if (it == map.end() || !it->is_object()) return c;
    if (auto id = it->find("installationId"); id != it->end() && id->is_string()) c.installationId = *id;
    if (auto secret = it->find("secret"); secret != it->end() && secret->is_string()) c.secret = *secret;
    // Half a pair cannot open a session, so it counts as none and the client registers as if for
    // the first time.
    if (c.installationId.empty() || c.secret.empty()) return {};
    return c;
}

void MbaasManager::StoreCredentials(const std::string& serverUrl, const InstallationCredentials& c) {
    // The whole map is read, one entry changed and all of it written back, so the credentials of
    // other servers stay.
    nlohmann::json map = StoredMap();
    map[NormalUrl(serverUrl)] = {{"installationId", c.installationId}, {"secret", c.secret}};
    SettingsStore& s = SettingsStore::Current();
    s.SetString(kCredentialsKey, map.dump());
    // Flushed before the rights are set, because KeepSettingsPrivate passes over files that do not
    // exist yet.
    s.Flush();
    KeepSettingsPrivate();
}

void MbaasManager::Install(const std::string& serverUrl) {
    SettingsStore& settings = SettingsStore::Current();
    // The address from the settings is kept apart from the one in use, because the check on older
    // credentials below compares the two.
    const std::string chosen = NormalUrl(settings.GetString(kServerUrlKey));
    const std::string url = NormalUrl(serverUrl.empty() ? chosen : serverUrl);
    if (!url.empty()) {
        // A refused address does not fall back to the embedded database. Each request then fails
        // with the reason, and the player's data does not land in another place unnoticed.
        if (auto refused = HttpClient::RefuseUrl(url, s_connection.allowPlainHttp)) {
            Log::Error("backend: the online service {} is not used: {}", url, *refused);
            s_client = std::make_unique<Offline>("refused address: " + *refused);
            return;
        }
        InstallationCredentials stored = StoredCredentials(url);
        // The rights are set again at each start that finds credentials, not only when new ones
        // are written.
        if (!stored.installationId.empty()) KeepSettingsPrivate();
        if (stored.installationId.empty() && settings.Has(kInstallationIdKey)) {
            // Credentials of an older version, kept without their server: they can only be
            // trusted to belong to the server chosen in the settings.
            InstallationCredentials legacy{settings.GetString(kInstallationIdKey),
                                           settings.GetString(kInstallationSecretKey)};
            // If the settings name server A and the caller passes B, the old pair is not sent to
            // B. Its keys stay in the settings, so a later start with A can still take it over.
            if (url == chosen && !legacy.installationId.empty() && !legacy.secret.empty()) {
                // The pair is written under its server before the old keys are deleted; the other
                // order could lose it if the game stopped in between.
                StoreCredentials(url, legacy);
                settings.Delete(kInstallationIdKey);
                settings.Delete(kInstallationSecretKey);
                settings.Flush();
                stored = legacy;
                Log::Info("backend: the stored credentials now belong to {}", url);
            } else {
                Log::Info("backend: the stored credentials of an unknown server are not sent to {}", url);
            }
        }
        HttpBackendOptions options;
        // The file given with the connection options goes before the one in the settings.
        options.caFile = s_connection.caFile.empty() ? settings.GetString(kCaFileKey) : s_connection.caFile;
        // The callback holds its own copy of the address, so credentials issued later are filed
        // under the server that issued them.
        s_client = std::make_unique<HttpBackendClient>(
            url, stored, [url](const InstallationCredentials& c) { StoreCredentials(url, c); }, options);
        Log::Info("backend: online service at {}", url);
        return;
    }
    std::filesystem::path file = Paths::DataDir() / EmbeddedBackendClient::kFileName;
    try {
        s_client = std::make_unique<EmbeddedBackendClient>(file);
        Log::Info("backend: embedded, {}", file.string());
    } catch (const std::exception& e) {
        // Without a usable file the game still runs; every request simply fails.
        Log::Error("backend: the embedded database cannot be opened: {}", e.what());
        s_client = std::make_unique<Offline>("offline");
    }
}

void MbaasManager::Shutdown() {
    // The tokens are set before the client is destroyed, so running requests can break off instead
    // of using up their time.
    for (const BackendCancelToken& t : s_opponentCancels.get()) t->store(true);
    if (s_rankingCancel.get()) s_rankingCancel.get()->store(true);
    s_client.get().reset();
}

void MbaasManager::SetClient(std::unique_ptr<BackendClient> client) {
    s_client = std::move(client);
}

BackendClient& MbaasManager::Client() {
    // Each way through Install leaves a client behind, Offline at the least, so the pointer can be
    // dereferenced below.
    if (!s_client) Install("");
    return *s_client;
}

TourokuHeroData& MbaasManager::DataCheck(TourokuHeroData& d) {
    return DataCheck(d, MasterRowCounts::Current());
}

TourokuHeroData& MbaasManager::DataCheck(TourokuHeroData& d, const MasterRowCounts& rows) {
    // Lengths count characters (code points), not bytes.
    std::size_t chars = 0;
    // In UTF-8 every byte after the first of a character has the form 10xxxxxx and is not counted,
    // so a character of three bytes counts once. An id that is too long is replaced as a whole,
    // not cut.
    for (unsigned char c : d.userId) chars += (c & 0xC0) != 0x80;
    if (chars > static_cast<std::size_t>(backend::kUserIdMaxChars)) d.userId = "banuser";
    d.level = Clamp(d.level, backend::kLevelRange);
    for (auto& s : d.statusList) s = Clamp(s, backend::kStatRange);
    for (std::size_t i = 0; i < d.akuseList.size(); ++i) {
        std::int32_t& a = d.akuseList[i];
        // The two empty-slot markers stay as they are; any other negative slot is empty.
        if (a < 0 && a != backend::kEmptySlot && a != backend::kEmptySlotOld) a = backend::kEmptySlot;
        // Only real indices are limited: with 40 accessories, 45 becomes 39. Passing an empty-slot
        // marker through ClampIndex would turn it into accessory 0.
        if (a >= 0) a = ClampIndex(a, rows.akuse);
        d.akusePlusAmountList[i] = Clamp(d.akusePlusAmountList[i], backend::kPlusAmountRange);
    }
    d.bukiNumber = ClampIndex(d.bukiNumber, rows.buki);
    d.bouguNumber = ClampIndex(d.bouguNumber, rows.bougu);
    d.bukiPlusAmount = Clamp(d.bukiPlusAmount, backend::kPlusAmountRange);
    d.bouguPlusAmount = Clamp(d.bouguPlusAmount, backend::kPlusAmountRange);
    d.girlNumber = ClampIndex(d.girlNumber, rows.girl);
    d.gold = Clamp(d.gold, backend::kGoldRange);
    return d;
}

// After DataCheck an index can only be outside when its table has no rows: ClampIndex then gives
// 0, and 0 >= 0 counts as outside. Called without DataCheck, it finds any index out of range.
bool MbaasManager::HasBadIndex(const TourokuHeroData& d, const MasterRowCounts& rows) {
    auto outside = [](std::int32_t v, int n) { return v < 0 || v >= n; };
    if (outside(d.bukiNumber, rows.buki) || outside(d.bouguNumber, rows.bougu) ||
        outside(d.girlNumber, rows.girl)) {
        return true;
    }
    for (std::int32_t a : d.akuseList) {
        if (a != -1 && a != -10 && outside(a, rows.akuse)) return true;
    }
    return false;
}

std::int32_t MbaasManager::OpponentGold(std::int32_t gold, std::int32_t maxLevel) {
    // 64-bit: the cap passes the 32-bit range for best levels above about 86 million.
    // Never below 0: an opponent registered with negative gold brings nothing, it takes nothing.
    const std::int64_t cap = (static_cast<std::int64_t>(maxLevel) + 1) / 400 * 9999;
    // The division by 400 drops the remainder. For a best level of 799 the cap is 800 / 400 * 9999
    // = 19998, so 100000 gold brings 19998 and not 20000. Below a best level of 399 the cap is 0.
    // The result fits 32 bits, as it never exceeds a fifth of the gold.
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(gold / 5, cap)));
}

bool MbaasManager::ReadOpponents(const std::vector<BackendObject>& objects, std::int32_t maxLevel,
                                 const MasterRowCounts& rows, std::vector<TourokuHeroData>* out) {
    out->clear();
    for (const BackendObject& o : objects) {
        TourokuHeroData d;
        try {
            d.heroName = o.GetString("HeroName");
            d.level = o.GetInt("Level");
            d.serihu = o.GetString("HeroSerihu");
            CopyList(o.GetIntList("StatusList"), d.statusList, "StatusList");
            CopyList(o.GetIntList("AkuseList"), d.akuseList, "AkuseList");
            CopyList(o.GetIntList("AkusePlusAmountList"), d.akusePlusAmountList, "AkusePlusAmountList");
            d.bukiNumber = o.GetInt("BukiNumber");
            d.bouguNumber = o.GetInt("BouguNumber");
            d.bukiPlusAmount = o.GetInt("BukiPlusAmount");
            d.bouguPlusAmount = o.GetInt("BouguPlusAmount");
            d.girlNumber = o.GetInt("GirlNumber");
            d.gold = OpponentGold(o.GetInt("Gold"), maxLevel);
        } catch (const BackendFieldError& e) {
            // A number that is too large costs only this opponent its place. Any other field error
            // ends the reading, and the entries already in out are not meant to be used when false
            // comes back.
            if (e.kind == BackendFieldError::Kind::TooLarge) {
                Log::Warn("opponent {} skipped: {}", o.ObjectId(), e.what());
                continue;
            }
            Log::Warn("opponent list abandoned at {}: {}", o.ObjectId(), e.what());
            return false;
        }
        // The values are limited first and tested afterwards. The other order would drop opponents
        // whose index only needed to be brought back into the table.
        DataCheck(d, rows);
        // Never use a received number as a table index unchecked.
        if (HasBadIndex(d, rows)) {
            Log::Warn("opponent {} dropped: an equipment, accessory or heroine index is outside the tables",
                      o.ObjectId());
            continue;
        }
        out->push_back(std::move(d));
    }
    return true;
}

void MbaasManager::GetHeroDataList() {
    GetHeroDataList(HeroLevel());
}

void MbaasManager::GetHeroDataList(int level) {
    // The sum is made in 64 bits so that it cannot overflow for a high level. Both bounds are
    // exclusive: for level 1000 they are 1100 and 667, so opponents from 668 to 1099 match.
    const std::int64_t L = level;
    BackendQuery q(kHeroClass);
    q.WhereLessThan("Level", L + L / 10)
        .WhereGreaterThan("Level", L - L / 3)
        .OrderByDescending("Level")
        .Limit(10);
    // Queries that heaven gave up on keep running: the answer that comes late still fills
    // the list, unless a newer answer has filled it already. Only the oldest of too many
    // goes (a visit asks three times).
    std::vector<BackendCancelToken>& running = s_opponentCancels.get();
    // Cancelling the oldest query before the new token is added keeps the number of running ones
    // at kMaxOpponentQueries or below.
    if (running.size() >= kMaxOpponentQueries) {
        running.front()->store(true);
        running.erase(running.begin());
    }
    BackendCancelToken cancel = std::make_shared<std::atomic<bool>>(false);
    running.push_back(cancel);
    q.cancel = cancel;
    q.timeoutMs = kFindRequestTimeoutMs;
    const std::uint64_t number = ++s_opponentQuery;
    Find(q, [number, cancel](std::vector<BackendObject> objects, BackendError error) {
        std::vector<BackendCancelToken>& still = s_opponentCancels.get();
        // Shared pointers compare by address, so just this query's token goes. It is removed
        // before the early returns, since a token left behind would take up a place for good.
        still.erase(std::remove(still.begin(), still.end(), cancel), still.end());
        // If query 2 has filled the list, a late answer to query 1 stops here, while the answer to
        // query 3 may still replace it.
        if (number < s_opponentFilled) return;  // a newer answer is in the list
        if (error) {
            Log::Warn("opponent query failed: {}", *error);
            // Only the latest attempt's failure ends heaven's wait, and never a list received.
            if (number == s_opponentQuery && TengokuCanvas::isGotDataBoolInt != 1)
                TengokuCanvas::isGotDataBoolInt = -1;
            return;
        }
        std::vector<TourokuHeroData> list;
        if (!ReadOpponents(objects, SaveData::Instance().playerSaveData.maxLevel, MasterRowCounts::Current(),
                           &list)) {
            return;
        }
        s_opponentFilled = number;
        // Set for an empty list as well: no opponent in the level range is an answer, not a
        // failure.
        TengokuCanvas::isGotDataBoolInt = 1;
        TengokuCanvas::dList = std::move(list);
    });
}

void MbaasManager::GetRankingData(std::function<void(BackendError)> done) {
    // Cleared before the request, so an older ranking is not taken for the new one while the fetch
    // runs or after it has failed.
    s_rankingList.get().reset();
    BackendQuery q(kRankingClass);
    q.OrderByDescending("Level").Limit(100);
    // As with opponents: a new fetch supersedes the one running.
    if (s_rankingCancel.get()) s_rankingCancel.get()->store(true);
    s_rankingCancel = std::make_shared<std::atomic<bool>>(false);
    q.cancel = s_rankingCancel.get();
    const std::uint64_t number = ++s_rankingQuery;
    Find(q, [number, done](std::vector<BackendObject> objects, BackendError error) {
        // A superseded fetch ends here without calling its done, so a caller must not count on
        // being called. The stored token is left alone, because it belongs to the newer fetch by
        // now.
        if (number != s_rankingQuery) return;
        s_rankingCancel.get().reset();
        if (error) {
            Log::Warn("ranking query failed: {}", *error);
            if (done) done(error);
            return;
        }
        const MasterRowCounts rows = MasterRowCounts::Current();
        std::vector<TourokuHeroData> list;
        for (const BackendObject& o : objects) {
            TourokuHeroData d;
            // Only the fields a ranking row needs are read. A faulty entry is skipped whatever its
            // error, so one bad entry does not cost the player the whole ranking.
            try {
                d.heroName = o.GetString("HeroName");
                d.level = o.GetInt("Level");
                d.girlNumber = o.GetInt("GirlNumber");
                d.userId = o.GetString("UserId").value_or("");
            } catch (const BackendFieldError& e) {
                Log::Warn("ranking entry {} skipped: {}", o.ObjectId(), e.what());
                continue;
            }
            d.level = Clamp(d.level, backend::kLevelRange);  // shown as "Lv." in the row
            // The heroine picks the row's picture: never an unchecked index.
            if (d.girlNumber < 0 || d.girlNumber >= rows.girl) {
                Log::Warn("ranking entry {} dropped: heroine {} is outside the table", o.ObjectId(),
                          d.girlNumber);
                continue;
            }
            list.push_back(std::move(d));
        }
        // The list is in place before done runs, so the callback can read it.
        s_rankingList = std::move(list);
        if (done) done(std::nullopt);
    });
}

void MbaasManager::SendHeroData(TourokuHeroData d, std::function<void(BackendError)> done) {
    // The record was passed by value, so limiting it here does not change the caller's copy.
    DataCheck(d);
    // The object has no id yet, so each call creates another entry and does not replace one sent
    // before.
    BackendObject o(kHeroClass);
    o.SetString("UserId", d.userId);
    o.SetString("HeroName", d.heroName.value_or(""));
    o.SetString("HeroSerihu", d.serihu.value_or(""));
    SetProgress(o, d);
    Save(o, [done = std::move(done)](BackendError error) {
        if (error) Log::Warn("hero registration not stored: {}", *error);
        if (done) done(error);
    });
}

void MbaasManager::SendRankingData(TourokuHeroData d) {
    // This has to come before the lookup: DataCheck may replace the user id, and the search must
    // use the id that would be stored.
    DataCheck(d);
    BackendQuery q(kRankingClass);
    q.WhereEqualTo("UserId", d.userId);
    Find(q, [d](std::vector<BackendObject> objects, BackendError error) {
        if (error) {
            Log::Warn("ranking lookup failed: {}", *error);
            // Nothing is written after a failed lookup. Without knowing whether an entry exists,
            // creating one could give the same user id two places in the ranking.
            return;
        }
        BackendObject o(kRankingClass);
        // The object found brings its id along, so the save below updates that entry. If several
        // match, the first one is used.
        if (!objects.empty()) {
            // The entry keeps its first name and user id; only the progress is rewritten.
            o = objects.front();
        } else {
            o.SetInt("Tanmatu", 0);
            o.SetString("UserId", d.userId);
            o.SetString("HeroName", d.heroName.value_or(""));
        }
        SetProgress(o, d);
        Save(o, [](BackendError e) {
            if (e) Log::Warn("ranking entry not stored: {}", *e);
        });
    });
}
