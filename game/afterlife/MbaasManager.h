#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/afterlife/BackendClient.h"
#include "game/afterlife/HttpBackendClient.h"
#include "game/afterlife/TourokuHeroData.h"
#include "game/shell/GameStatic.h"

// Row counts of the master tables that registered heroes index into.
struct MasterRowCounts {
    int buki = 0;
    int bougu = 0;
    int akuse = 0;
    int girl = 0;
    // The tables loaded at boot (CommonCanvas); all zero before boot.
    static MasterRowCounts Current();
    // Tests and tools without a booted game: counts to use instead (empty: the tables).
    static GameStatic<std::optional<MasterRowCounts>> s_override;
};

// The game's only client of the online backend: opponents near the hero's level, the
// ranking, registered heroes and the player's ranking entry. All operations return at
// once; answers land later, on the main thread, in class-wide state (TengokuCanvas::dList
// and isGotDataBoolInt, s_rankingList). Errors are never shown to the player.
class MbaasManager {
public:
    static constexpr float FIND_RATE = 3.0f;
    static constexpr const char* kHeroClass = "HeroData_ja";
    static constexpr const char* kRankingClass = "RankingData_ja";

    // Settings store keys: the server chosen in the game's settings; the certificate
    // authorities trusted for it (a PEM file); and this installation's credentials, one
    // pair per server address (a JSON object: address -> {"installationId", "secret"}), so
    // that a secret only ever goes back to the server that issued it.
    static constexpr const char* kServerUrlKey = "mbaasServerUrl";
    static constexpr const char* kCaFileKey = "mbaasCaFile";
    static constexpr const char* kCredentialsKey = "mbaasCredentials";
    // The single pair older versions kept without its server; it is taken over only for
    // the server chosen in the settings.
    static constexpr const char* kInstallationIdKey = "mbaasInstallationId";
    static constexpr const char* kInstallationSecretKey = "mbaasInstallationSecret";

    // How the game reaches an online service, from the command line. Kept across
    // ResetStatics (it is the process's configuration).
    struct ConnectionOptions {
        std::string caFile;           // empty: the settings store's kCaFileKey, else the system's
        bool allowPlainHttp = false;  // plain http to an address other than this computer's
    };
    static void SetConnectionOptions(ConnectionOptions options);

    // Heaven gives up waiting for an opponent answer after this long and asks again.
    static constexpr long kFindTimeoutMs = static_cast<long>(FIND_RATE * 1000);
    // An opponent query itself runs this long, so that an answer which comes after heaven
    // gave up on it still arrives; at most this many run at once.
    static constexpr long kFindRequestTimeoutMs = 10000;
    static constexpr std::size_t kMaxOpponentQueries = 3;

    // The last ranking fetched; empty while a fetch is pending or after it failed.
    static inline GameStatic<std::optional<std::vector<TourokuHeroData>>> s_rankingList{
        "MbaasManager::s_rankingList"};

    // Chooses the backend: `serverUrl` (--server), else the settings store's
    // kServerUrlKey, else the embedded default in the data folder. Called at boot; the
    // first operation installs the default when nothing was chosen.
    static void Install(const std::string& serverUrl);
    // Tests: a client of their own (nullptr: none, the next use installs the default).
    static void SetClient(std::unique_ptr<BackendClient> client);
    static BackendClient& Client();
    // The game is quitting: abandons every request at once.
    static void Shutdown();
    // Requests sent through the manager whose answers have not been handled yet (requests
    // run side by side, so their answers may come in any order).
    static int PendingRequests();

    // The stored credentials `serverUrl` issued (empty when none), and storing them.
    static InstallationCredentials StoredCredentials(const std::string& serverUrl);
    static void StoreCredentials(const std::string& serverUrl, const InstallationCredentials& c);

    // Up to 10 opponents for the hero's current level (or `level`) into TengokuCanvas.
    // Queries still running go on: each answer fills the list when it arrives unless the
    // answer to a newer query already did; only the latest query's failure is reported.
    static void GetHeroDataList();
    static void GetHeroDataList(int level);
    // The top 100 by level into s_rankingList; `done` (optional) gets the outcome on the
    // main thread. A fetch still running is cancelled and its answer ignored.
    static void GetRankingData(std::function<void(BackendError)> done = {});
    // Sanitises `d` and inserts it as a new registered hero; `done` (optional) gets the
    // outcome on the main thread.
    static void SendHeroData(TourokuHeroData d, std::function<void(BackendError)> done = {});
    // Sanitises `d` and updates the player's ranking entry, or creates it.
    static void SendRankingData(TourokuHeroData d);

    // Puts every number into the range the game can produce (backend/FieldRanges.h), in
    // place: a user id over 20 characters becomes "banuser"; level 1 to 999999999, stats
    // and gold 0 to 999999999; table indices from the first to the last row; an accessory
    // slot keeps its empty-slot marker (-1, -10; any other negative becomes -1);
    // enhancements 0 to 100.
    static TourokuHeroData& DataCheck(TourokuHeroData& d);
    static TourokuHeroData& DataCheck(TourokuHeroData& d, const MasterRowCounts& rows);

    // A received opponent whose weapon, armour, heroine or an accessory slot does not name
    // a table row (an accessory slot may be empty: -1 or -10), which DataCheck leaves only
    // when a table is empty. Such records are dropped.
    static bool HasBadIndex(const TourokuHeroData& d, const MasterRowCounts& rows);

    // The gold a win against an opponent registered with `gold` brings a player whose best
    // level is `maxLevel` (never below 0).
    static std::int32_t OpponentGold(std::int32_t gold, std::int32_t maxLevel);

    // Reads one query answer into the opponent list, as the fetch does (exposed for
    // tests): false when the answer had to be abandoned.
    static bool ReadOpponents(const std::vector<BackendObject>& objects, std::int32_t maxLevel,
                              const MasterRowCounts& rows, std::vector<TourokuHeroData>* out);
};
