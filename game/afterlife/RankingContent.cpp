/*
 * Builds one ranking row and fills it from a record. The constructor only lays out empty columns
 * of fixed width; Init then supplies place, picture, name, level and tint, and keeps a copy of the
 * record.
 */
#include "game/afterlife/RankingContent.h"

#include "engine/RichText.h"
#include "engine/Sprites.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/shell/LocalizeTextBox.h"
#include "game/shell/SaveData.h"

RankingContent::RankingContent(std::string name, Rect r) : Widget(std::move(name), r) {
    thisImage = AddChild<UIImage>("thisImage", Rect{0, 0, rect.w, rect.h - 3}, kTint);
    noText = AddChild<UIText>("noText", Rect{8, 0, 84, rect.h - 3}, std::string{}, 22);
    characterImage = AddChild<UIImage>("characterImage", Rect{96, 2, 46, 46}, Color::Clear());
    characterImage->preserveAspect = true;
    nameText = AddChild<UIText>("nameText", Rect{150, 0, 220, rect.h - 3}, std::string{}, 22);
    nameText->overflow = TextOverflow::Ellipsis;  // a long name ends in "…" before the level
    levelText = AddChild<UIText>("levelText", Rect{370, 0, 122, rect.h - 3}, std::string{}, 22);
    levelText->align = TextAlign::Right;
}

void RankingContent::Init(int no, const TourokuHeroData& d) {
    record = d;
    characterImage->sprite = Sprites::Load("Hero/" + std::to_string(d.girlNumber));
    // A heroine number that gives no valid sprite leaves the image fully transparent, so the row
    // still shows its texts.
    characterImage->color = characterImage->sprite.Valid() ? Color::White() : Color::Clear();
    const std::string& own = SaveData::Instance().playerSaveData.userId;
    // A player who never registered has no id: no entry is theirs.
    thisImage->color = !own.empty() && d.userId == own ? kOwnTint : kTint;
    // `no` counts from zero, so index 0 is shown as place 1.
    const std::string n = std::to_string(no + 1);
    noText->SetText(LocalizeTextBox::SetLanguage({n + "位", n, n, n}));
    // The name was typed by a player: escaping makes markup characters in it appear as plain text,
    // and a missing name becomes empty.
    nameText->SetText(RichText::Escape(d.heroName.value_or("")));
    levelText->SetText("Lv." + std::to_string(d.level));
}
