#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Widget.h"
#include "game/afterlife/TourokuHeroData.h"
#include "game/shell/GameStatic.h"

class MapObjectData;
class StartPoint;

// Tengoku: heaven.
// The heaven scene's controller (built from the Tengoku map's own properties): sets the
// HUD up for heaven, fetches opponents from the backend with a bounded, retried wait,
// sends the ranking entry after a new best, shows the one-time review prompt, and holds
// heaven's prompt panels (video offer, review, new life). DeleteSaveData starts a new life.
//
// Map properties: mapName; engMapName, chuMapName, kanMapName = ""; startPoint = name of
// the StartPoint where the hero arrives (default: the first of the map).
class TengokuCanvas : public UICanvas {
public:
    // The longest wait for one opponent answer, in seconds.
    static constexpr float kWaitSeconds = 3.0f;
    static constexpr int kMusic = 8;
    // The hero level from which the review prompt is offered (once per installation).
    static constexpr int kReviewLevel = 2000;
    static constexpr int kVideoCrystals = 3;

    explicit TengokuCanvas(const MapObjectData& mapProperties);

    // State of the opponent fetch: 0 waiting or not asked, 1 received, -1 backend error.
    static inline GameStatic<int> isGotDataBoolInt{"TengokuCanvas::isGotDataBoolInt"};
    // The opponents received (at most 10); empty optional while there are none.
    static inline GameStatic<std::optional<std::vector<TourokuHeroData>>> dList{"TengokuCanvas::dList"};
    // The life that just ended reached the player's best level; cleared once the ranking
    // record has been sent.
    static inline GameStatic<bool> isNewLecord{"TengokuCanvas::isNewLecord"};
    // The ranking record of that best, built when the life ended (its name and user id are
    // taken from the save when it is sent: the hero may be registered after that).
    static inline GameStatic<std::optional<TourokuHeroData>> newLecordData{"TengokuCanvas::newLecordData"};

    std::string mapName, engMapName, chuMapName, kanMapName;
    StartPoint* startPoint = nullptr;
    Widget* restartPanel = nullptr;
    Widget* reviewPanel = nullptr;
    Widget* dougaPanel = nullptr;
    // Opponent waits that gave up in this visit.
    int mbaasCount = 0;

    // Arrival: HUD for heaven, the hero at the start point, the map's name shown.
    void Awake() override;
    // First frame: music, the advert counter, the review prompt, the opponent fetch.
    void Start() override;
    // A pause drops the pending wait; a resume with nothing received asks again.
    void OnPause(bool paused) override;

    void GetTaisenData();
    bool DougaKakunin();
    void ShowRewardedAd();
    void OpenDougaPanel();
    void PlayDouga();
    void CloseDougaPanel();
    void OpenReviewPanel();
    void Review();
    void CloseReviewPanel();
    void OpenReStartPanel();
    void CloseReStartPanel();
    // Hides the new-life prompt and lets the player pick the heroine of the next life; the
    // heroine panel's confirmation starts it. Without a heroine panel the new life starts
    // at once with the current heroine.
    void PressGameEnd();
    void TranditionGame();

    // After a successful opponent fetch: the ranking record of a new best goes out, but
    // never one below the player's best (a best whose sends all failed must not be
    // overwritten by a weaker later life). Clears isNewLecord once sent.
    static void SendNewLecord();

    // Starts a new life: level, experience, gold, stat points, days and this life's flags
    // reset, everything owned and the player's totals kept, then the town.
    static void DeleteSaveData();

    // The live heaven controller, or nullptr outside heaven.
    static TengokuCanvas* Current();

private:
    void StartWait();
    void WaitStep();
    void BuildPanels();
    std::string m_startPointName;
    float m_waitTime = 0.0f;
};
