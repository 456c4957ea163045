/*
 * Lists the received opponents under the player's gold, with notes for an empty list and for the
 * offline state. Init reads the current list, has ListPanel::Fill make the rows, updates the texts
 * and leaves the rest to ListPanel::Init. Row finds a row again by the name Init gave it.
 */
#include "game/afterlife/EnemyHeroPanel.h"

#include "engine/UIText.h"
#include "game/afterlife/EnemyHeroContent.h"
#include "game/afterlife/OfflineNote.h"
#include "game/afterlife/TengokuCanvas.h"
#include "game/shell/SaveData.h"

namespace {

ListPanel::Layout PanelLayout() {
    ListPanel::Layout l;
    l.title = Rect{0, 70, 540, 40};
    // Six rows and the tail take 6 * 92 + 40 = 592 of these 600 pixels; a seventh would need 684.
    l.list = Rect{20, 170, 500, 600};
    l.closeButton = Rect{170, 860, 200, 70};
    l.rowHeight = EnemyHeroPanel::kRowHeight;
    l.tail = EnemyHeroPanel::kTail;
    return l;
}

}  // namespace

EnemyHeroPanel::EnemyHeroPanel() : ListPanel("enemyHeroPanel", "对战", PanelLayout()) {
    goldText = AddChild<UIText>("goldText", Rect{20, 120, 500, 36}, std::string{}, 26);
    emptyText = AddChild<UIText>("emptyText", Rect{20, 300, 500, 80}, "现在没有等级相近的对手。", 24);
    emptyText->align = TextAlign::Center;
    offlineText = AddChild<UIText>("offlineText", Rect{20, 784, 500, 60}, std::string{}, 20);
    offlineText->align = TextAlign::Center;
    offlineText->textColor = Color{200, 200, 220, 255};
}

void EnemyHeroPanel::Init() {
    const auto& received = TengokuCanvas::dList.get();
    // No answer yet is treated like an empty answer: no rows, and the empty note shows.
    const std::vector<TourokuHeroData> opponents = received ? *received : std::vector<TourokuHeroData>{};
    count = static_cast<int>(opponents.size());
    Fill(count, [&](Widget& content, int i, Rect cell) {
        auto* row = content.AddChild<EnemyHeroContent>("EnemyHeroContent" + std::to_string(i), cell);
        row->Init(i, opponents[static_cast<std::size_t>(i)]);
        return row;
    });
    goldText->SetText("GOLD: " + std::to_string(SaveData::Instance().moneyData.gold) + "G");
    emptyText->SetActive(count == 0);
    offlineText->SetText(OfflineNote::Current());
    ListPanel::Init();
}

EnemyHeroContent* EnemyHeroPanel::Row(int index) const {
    const std::string name = "EnemyHeroContent" + std::to_string(index);
    for (std::size_t i = 0; i < Content()->ChildCount(); ++i) {
        auto* row = dynamic_cast<EnemyHeroContent*>(Content()->Child(i));
        // A refill uses the same names again, so a destroyed row still among the children must not
        // be returned in place of the new one.
        if (row && !row->IsDestroyed() && row->Name() == name) return row;
    }
    return nullptr;
}
