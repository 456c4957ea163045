#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/afterlife/TourokuHeroData.h"
#include "game/shell/ListPanel.h"

class RankingContent;
class UIButton;
class UIText;

// Heaven's ranking: the top 100 players by level, fetched once per run (a list fetched
// earlier is shown again unchanged). While the answer is awaited the panel says so; a
// failed fetch says so and can be tried again.
class RankingPanel : public ListPanel {
public:
    static constexpr const char* kPanelName = "RankingPanel";
    static constexpr float kRowHeight = 53.0f;
    static constexpr float kTail = 20.0f;
    // A fetch without an answer after this long counts as failed (it can be retried).
    static constexpr float kWaitSeconds = 10.0f;

    RankingPanel();

    UIText* messageText = nullptr;
    UIButton* retryButton = nullptr;
    UIText* offlineText = nullptr;
    UIText* ownPlaceText = nullptr;  // the player's own place, or why it has none
    bool isShowRanking = false;      // the rows for the current list are built

    void Init() override;
    // Builds the rows once the list is there.
    void Update() override;
    // Counts towards the interstitial, saves, closes.
    void SelfClose() override;
    // Asks again after a failed fetch.
    void PressRetry();
    RankingContent* Row(int index) const;
    // The line under the list for the player `userId` in `entries` (empty id: never registered).
    static std::string OwnPlaceLine(const std::vector<TourokuHeroData>& entries, const std::string& userId);

private:
    void Fetch();
    void Failed();
    std::uint64_t m_fetch = 0;  // the fetch this panel waits for
    bool m_waiting = false;
};
