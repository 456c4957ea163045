/*
 * Shows the fetched ranking and the player's own place in it. The entries arrive through
 * MbaasManager::s_rankingList, not through the fetch callback: Init starts a fetch when that list
 * is empty, Update polls it and builds the rows once. The callback and a timer only settle the
 * waiting state and report failure. isShowRanking records that the rows are built, while m_fetch
 * identifies the latest attempt.
 */
#include "game/afterlife/RankingPanel.h"

#include "engine/UIButton.h"
#include "engine/UIScrollList.h"
#include "engine/UIText.h"
#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/OfflineNote.h"
#include "game/afterlife/RankingContent.h"
#include "game/publisher/AdmobManager.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"

namespace {

ListPanel::Layout PanelLayout() {
    ListPanel::Layout l;
    l.title = Rect{0, 70, 540, 40};
    l.list = Rect{20, 150, 500, 636};
    l.closeButton = Rect{170, 860, 200, 70};
    l.rowHeight = RankingPanel::kRowHeight;
    l.tail = RankingPanel::kTail;
    return l;
}

}  // namespace

RankingPanel::RankingPanel() : ListPanel("rankingPanel", "排行榜", PanelLayout()) {
    offlineText = AddChild<UIText>("offlineText", Rect{20, 110, 500, 36}, std::string{}, 20);
    offlineText->align = TextAlign::Center;
    offlineText->textColor = Color{200, 200, 220, 255};
    messageText = AddChild<UIText>("messageText", Rect{20, 330, 500, 90}, std::string{}, 24);
    messageText->align = TextAlign::Center;
    retryButton =
        AddChild<UIButton>("retryButton", Rect{170, 430, 200, 70}, "重试", [this] { PressRetry(); });
    ShellStyle::Button(*retryButton);
    retryButton->SetActive(false);
    ownPlaceText = AddChild<UIText>("ownPlaceText", Rect{20, 792, 500, 56}, std::string{}, 22);
    ownPlaceText->align = TextAlign::Center;
    ownPlaceText->textColor = Color{255, 226, 120, 255};
}

std::string RankingPanel::OwnPlaceLine(const std::vector<TourokuHeroData>& entries,
                                       const std::string& userId) {
    if (userId.empty()) return "你还没有登录排行榜。";
    // The first match decides: a match at index 2 reads as place 3. Without one, the line names
    // the number of entries received, which may be below 100.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].userId == userId) return "你的名次：第" + std::to_string(i + 1) + "位";
    }
    return "你的英雄不在排行榜的前" + std::to_string(entries.size()) + "名之中。";
}

void RankingPanel::Init() {
    isShowRanking = false;
    ownPlaceText->SetText("");
    Fill(0, {});
    offlineText->SetText(OfflineNote::Current());
    messageText->SetText("");
    retryButton->SetActive(false);
    // A list that is already held is shown by Update without a new request.
    if (!MbaasManager::s_rankingList.get()) Fetch();
    ListPanel::Init();
}

void RankingPanel::Fetch() {
    m_waiting = true;
    messageText->SetText("读取中……");
    retryButton->SetActive(false);
    // Each attempt gets its own number. If attempt 1 times out and a retry starts attempt 2, a
    // late callback or timer of attempt 1 no longer matches and changes nothing.
    const std::uint64_t fetch = ++m_fetch;
    Ref<RankingPanel> self(this);
    MbaasManager::GetRankingData([self, fetch](BackendError error) {
        RankingPanel* panel = self.Get();
        if (!panel || fetch != panel->m_fetch || !panel->m_waiting) return;
        panel->m_waiting = false;
        if (error) panel->Failed();
    });
    // The timer also checks the list itself, since entries may have landed that Update has not
    // drawn yet.
    After(kWaitSeconds, [this, fetch] {
        if (fetch == m_fetch && m_waiting && !MbaasManager::s_rankingList.get()) Failed();
    });
}

void RankingPanel::Failed() {
    m_waiting = false;
    messageText->SetText("无法读取排行榜。\n请稍后再试。");
    retryButton->SetActive(true);
}

void RankingPanel::PressRetry() {
    Fetch();
}

void RankingPanel::Update() {
    const auto& received = MbaasManager::s_rankingList.get();
    // m_waiting is not consulted here, so entries that land after a timeout still replace the
    // failure message and the retry button.
    if (!received || isShowRanking) return;
    const std::vector<TourokuHeroData> entries = *received;
    Fill(static_cast<int>(entries.size()), [&](Widget& content, int i, Rect cell) {
        auto* row = content.AddChild<RankingContent>("RankingContent" + std::to_string(i), cell);
        row->Init(i, entries[static_cast<std::size_t>(i)]);
        return row;
    });
    m_waiting = false;
    retryButton->SetActive(false);
    messageText->SetText(entries.empty() ? "还没有人登录排行榜。" : "");
    const std::string& own = SaveData::Instance().playerSaveData.userId;
    ownPlaceText->SetText(OwnPlaceLine(entries, own));
    // The player's own row is brought into view when the list is longer than the panel.
    for (std::size_t i = 0; i < entries.size() && !own.empty(); ++i) {
        if (entries[i].userId != own) continue;
        // Centres the row: its middle minus half the list's height. Index 20 gives 20.5 row
        // heights less that half.
        list->SetScrollOffset(static_cast<float>(i) * kRowHeight - list->rect.h * 0.5f + kRowHeight * 0.5f);
        break;
    }
    isShowRanking = true;
}

void RankingPanel::SelfClose() {
    SaveData& save = SaveData::Instance();
    save.koukokuAmount = SaveData::SaturatingAdd(save.koukokuAmount, 1);
    // The count already includes this closing, so an ad is requested at 4, 9, 14 and so on. The
    // new count is saved either way.
    if (save.koukokuAmount % 5 == 4) {
        if (AdmobManager* ads = AdmobManager::Find()) ads->IntersAdShow();
    }
    save.Save();
    ListPanel::SelfClose();
}

// Finds a row by the name Update gave it, passing over destroyed ones; null when no such row
// exists.
RankingContent* RankingPanel::Row(int index) const {
    const std::string name = "RankingContent" + std::to_string(index);
    for (std::size_t i = 0; i < Content()->ChildCount(); ++i) {
        auto* row = dynamic_cast<RankingContent*>(Content()->Child(i));
        if (row && !row->IsDestroyed() && row->Name() == name) return row;
    }
    return nullptr;
}
