#pragma once

#include <cstdint>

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
    bool isShowRanking = false;  // the rows for the current list are built

    void Init() override;
    // Builds the rows once the list is there.
    void Update() override;
    // Counts towards the interstitial, saves, closes.
    void SelfClose() override;
    // Asks again after a failed fetch.
    void PressRetry();
    RankingContent* Row(int index) const;

private:
    void Fetch();
    void Failed();
    std::uint64_t m_fetch = 0;  // the fetch this panel waits for
    bool m_waiting = false;
};
