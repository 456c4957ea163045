/*
 * Builds the registration form, checks what was typed and sends this life's hero to the service. A
 * press runs from the input fields through Check, MakeTourokuData and MbaasManager::SendHeroData
 * to Finish, and the save changes only there, on success. Two statics outlive the panel: s_sending
 * blocks a second send while an answer is due, and s_pendingUserId keeps a new id between
 * attempts. Init sets the controls from the save, and Update keeps the register button in step
 * with the state and the typed name.
 */
#include "game/afterlife/TekiTouroku.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "backend/FieldRanges.h"
#include "backend/TextRules.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RichText.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIInputField.h"
#include "engine/UIText.h"
#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/NameCharacters.h"
#include "game/afterlife/PasswordGenerator.h"
#include "game/field/Hero.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

// The bound is kPresetCount: a shorter list would still compile and leave null pointers at its end
// for PressOmakaseButton to pick. Lines must also pass CheckSerihu, as a picked line is checked
// like a typed one.
const char* const TekiTouroku::kPresetLines[TekiTouroku::kPresetCount] = {"谢谢你的爱……！！！",
                                                                          "美丽地死去吧！",
                                                                          "全装备！！！！",
                                                                          "不觉得自己会输！",
                                                                          "不行————————！",
                                                                          "我获得的这是什么力量……",
                                                                          "哦？怎么？要死了？",
                                                                          "你看到了吧？我们比一场！",
                                                                          "呵呵呵，你只能看见残像。",
                                                                          "我可以断言，输的是你！",
                                                                          "你好！请多关照！",
                                                                          "好开心～！",
                                                                          "好棒——！",
                                                                          "（無言）",
                                                                          "哦，这真是稀客。",
                                                                          "！？听到了…",
                                                                          "再赢一场就是100连胜！",
                                                                          "再输一场就是100连败……",
                                                                          "这装备怎么样！",
                                                                          "我想在被窝里睡～",
                                                                          "热血沸腾！",
                                                                          "这个世界就是弱肉强食。",
                                                                          "完美无缺的最强，说得就是我。",
                                                                          "你想用这样的装备战斗？",
                                                                          "看我饱经锻炼的身体！",
                                                                          "纷争是同等级的菜鸡互啄",
                                                                          "我想打篮球……",
                                                                          "没问题，只要单方面蹂躏对手",
                                                                          "下等生物啊啊啊啊啊啊啊啊啊",
                                                                          "这样的我也能战斗….",
                                                                          "刚刚的人？是刚刚的人吗？",
                                                                          "我就在等这一刻！",
                                                                          "我是四天王中最弱的那个",
                                                                          "战争不会诞生任何事物。",
                                                                          "用不着1秒",
                                                                          "你怎么办？",
                                                                          "决一胜负！",
                                                                          "这可不行…"};

namespace {

constexpr Rect kBox{30, 150, 480, 660};

// The id a registration that has not been stored yet goes out with: a retry after a
// failure sends the same one, and the save keeps it only once the service stored the hero.
GameStatic<std::string> s_pendingUserId{"TekiTouroku::pendingUserId"};

// The comparison runs in 64 bits and the narrowing comes after it, so 5000000000 turns into the
// cap of 999999999 instead of a wrapped 32-bit number.
std::int32_t Capped(std::int64_t v) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(v, backend::kValueMax));
}

// A template so that the save's three gear lists can share one lookup. A negative index, one past
// the end or a null entry counts as not enhanced and gives 0.
template <typename List>
int PlusAmountAt(const List& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() || !list[static_cast<std::size_t>(index)])
        return 0;
    return list[static_cast<std::size_t>(index)]->plusAmount;
}

void PlaySE(int n) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(n);
}

bool IsSpace(char32_t cp) {
    return cp == U' ' || cp == U'\u3000';
}

// "U+1F600".
std::string CodePointName(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// `max` counts code points, and `what` is the field's name that opens the messages. The first
// failed test decides the message, so an over-long text with a forbidden character is reported for
// the character, not the length.
TekiTouroku::Checked Check(std::string_view typed, std::size_t max, bool required, const char* what) {
    // `at` and `end` are byte offsets into `typed`, while positions in `cps` count characters.
    // Keeping both lets the length be tested in characters and the result be cut out in bytes.
    struct Cp {
        std::size_t at, end;
        char32_t cp;
    };
    std::vector<Cp> cps;
    for (std::size_t i = 0; i < typed.size();) {
        const std::size_t at = i;
        char32_t cp = 0;
        if (!backend::NextCodePoint(typed, i, cp))
            return {{}, std::string(what) + "含有无法识别的文字。", false};
        cps.push_back({at, i, cp});
    }
    // A half-open range. The second loop stops at `first`, so empty input or nothing but spaces
    // ends with both equal and no index runs below zero.
    std::size_t first = 0, last = cps.size();
    while (first < last && IsSpace(cps[first].cp)) ++first;
    while (last > first && IsSpace(cps[last - 1].cp)) --last;
    // What other players' games could not show, or would show as something else.
    for (std::size_t k = first; k < last; ++k) {
        const char32_t cp = cps[k].cp;
        if (backend::IsControl(cp)) return {{}, std::string(what) + "不能含有控制字符。", false};
        if (backend::IsFormat(cp)) return {{}, std::string(what) + "不能含有看不见的格式字符。", false};
        if (!IsNameCharacter(cp))
            return {{}, std::string(what) + "含有游戏无法显示的文字（" + CodePointName(cp) + "）。", false};
    }
    // Has to come before the substr below, which reads cps[last - 1] and needs at least one
    // character. A blank line returns without an error and can be sent; a blank name returns an
    // error along with the blank mark.
    if (first == last) return {{}, required ? "请输入名字。" : "", true};
    if (last - first > max) return {{}, std::string(what) + "最多" + std::to_string(max) + "个字。", false};
    // For two ASCII spaces, 勇者 and one more space, `first` is 2 and `last` is 4; the bytes from 2
    // up to 8 are cut out, which are the two three-byte characters.
    return {std::string(typed.substr(cps[first].at, cps[last - 1].end - cps[first].at)), {}, false};
}

UIText* Label(Widget& parent, const char* name, Rect r, const char* text, int size) {
    auto* t = parent.AddChild<UIText>(name, r, text, size);
    return t;
}

}  // namespace

TekiTouroku::Checked TekiTouroku::CheckName(std::string_view typed) {
    return Check(typed, kNameMax, true, "名字");
}

TekiTouroku::Checked TekiTouroku::CheckSerihu(std::string_view typed) {
    return Check(typed, kSerihuMax, false, "台词");
}

TekiTouroku::TekiTouroku() : PanelParent("tekitourokuPanel") {
    color = Color{0, 0, 0, 170};
    auto* box = AddChild<UIImage>("box", kBox, Color{25, 35, 70, 245});
    ShellStyle::Panel(*box);
    auto* title = Label(*box, "title", Rect{0, 14, kBox.w, 40}, "登录角色", 32);
    title->align = TextAlign::Center;
    Label(*box, "discText", Rect{24, 58, kBox.w - 48, 56},
          "登录后，其他玩家就可以\n和你的英雄对战了。每一生可以登录1次。", 20);

    Label(*box, "nameLabel", Rect{24, 122, 200, 30}, "名字", 24);
    // The input and decideBG below share one rectangle, and Init and ShowFixedName keep just one
    // of them active. A change to the position or size of one has to be made to both.
    nameFieldObject = box->AddChild<Widget>("nameFieldObject", Rect{24, 156, kBox.w - 48, 56});
    inputNameF =
        nameFieldObject->AddChild<UIInputField>("inputNameF", Rect{0, 0, kBox.w - 48, 56}, "最多20个字");
    inputNameF->characterLimit = static_cast<int>(kNameMax);
    nameText = inputNameF;
    decideBG = box->AddChild<UIImage>("decideBG", Rect{24, 156, kBox.w - 48, 56}, Color{60, 70, 110, 255});
    decideNameText = decideBG->AddChild<UIText>("decideNameText", Rect{12, 0, kBox.w - 72, 56}, "", 26);

    Label(*box, "serihuLabel", Rect{24, 226, 200, 30}, "台词", 24);
    inputF = box->AddChild<UIInputField>("inputF", Rect{24, 260, kBox.w - 48, 120}, "最多60个字");
    inputF->characterLimit = static_cast<int>(kSerihuMax);
    inputF->fontSize = 22;
    serihuText = inputF;
    omakaseButton = box->AddChild<UIButton>("omakaseButton", Rect{kBox.w - 224, 390, 200, 54}, "交给游戏",
                                            [this] { PressOmakaseButton(); });
    ShellStyle::Button(*omakaseButton);

    messageText = Label(*box, "messageText", Rect{24, 452, kBox.w - 48, 90}, "", 20);
    messageText->align = TextAlign::Center;

    tourokuButton = box->AddChild<UIButton>("tourokuButton", Rect{24, 560, 204, 70}, "登录",
                                            [this] { PressTourokuButton(); });
    ShellStyle::Button(*tourokuButton);
    closeButton = box->AddChild<UIButton>("closeButton", Rect{kBox.w - 228, 560, 204, 70}, "关闭",
                                          [this] { SelfClose(); });
    ShellStyle::Button(*closeButton);
}

void TekiTouroku::Init() {
    tourokuButton->interactable = false;
    const SaveData& save = SaveData::Instance();
    // A registered life's line is fixed: it can be read, not changed.
    omakaseButton->SetActive(save.tourokuBoolInt != 1);
    inputF->interactable = save.tourokuBoolInt != 1;
    const std::string& name = save.playerSaveData.heroName;
    if (name.empty()) {
        nameFieldObject->SetActive(true);
        decideBG->SetActive(false);
    } else {
        ShowFixedName(name);
    }
    if (save.tourokuBoolInt == 1)
        ShowMessage("这一生的英雄已经登录了。");
    else if (s_sending)
        ShowMessage("登录中……");
    else
        ShowMessage("");
    PanelParent::Init();
}

// The hidden input is filled too, because Update and PressTourokuButton read the name from it
// whether or not it is shown. The label gets the escaped form so that tag characters in a name
// appear as text; the input keeps the raw name, which is what gets sent.
void TekiTouroku::ShowFixedName(const std::string& name) {
    nameFieldObject->SetActive(false);
    decideBG->SetActive(true);
    inputNameF->SetText(name);
    decideNameText->SetText(RichText::Escape(name));
}

void TekiTouroku::ShowMessage(const std::string& text) {
    messageText->SetText(text);
}

void TekiTouroku::Update() {
    if (SaveData::Instance().tourokuBoolInt == 1 || s_sending) {
        tourokuButton->interactable = false;
        return;
    }
    // Only a blank name keeps the button off here. A name that is too long or holds a forbidden
    // character leaves it on, so that a press can show the reason.
    tourokuButton->interactable = !CheckName(nameText->GetText()).blank;
}

void TekiTouroku::PressOmakaseButton() {
    inputF->SetText(kPresetLines[Random::Range(0, kPresetCount)]);
}

void TekiTouroku::PressTourokuButton() {
    PlaySE(0);
    SaveData& save = SaveData::Instance();
    if (save.tourokuBoolInt == 1 || s_sending) return;
    const Checked name = CheckName(nameText->GetText());
    const Checked serihu = CheckSerihu(serihuText->GetText());
    if (!name.error.empty() || !serihu.error.empty()) {
        ShowMessage(!name.error.empty() ? name.error : serihu.error);
        return;
    }
    // A registered installation goes on using its stored id. Otherwise the pending id is made once
    // and reused, so a send whose answer was lost and its retry carry the same id rather than two.
    std::string userId = save.playerSaveData.userId;
    if (userId.empty()) {
        std::string& pending = s_pendingUserId.get();
        if (pending.empty()) pending = PasswordGenerator::GeneratePassword(kUserIdLength);
        userId = pending;
    }
    TourokuHeroData d = MakeTourokuData();
    // Overrides what MakeTourokuData copied from the save, where name and id are still empty on
    // the first registration.
    d.heroName = name.text;
    d.userId = userId;
    d.serihu = serihu.text;
    // Set before the send, so that even an answer arriving at once would find the flag to clear.
    s_sending = true;
    tourokuButton->interactable = false;
    ShowMessage("登录中……");
    Ref<TekiTouroku> self(this);
    // Name and id are captured as values, so Finish stores what was sent, even if the input was
    // edited or the panel closed in the meantime.
    MbaasManager::SendHeroData(std::move(d), [self, name = name.text, userId](BackendError error) {
        Finish(self.Get(), name, userId, error);
    });
}

void TekiTouroku::Finish(TekiTouroku* panel, const std::string& name, const std::string& userId,
                         const BackendError& error) {
    s_sending = false;
    // On failure the save and the pending id stay as they were, and with s_sending cleared Update
    // can turn the button on again for a retry.
    if (error) {
        Log::Warn("registration failed: {}", *error);
        if (panel)
            panel->ShowMessage("登录失败：无法保存到服务器（" + RichText::Escape(*error) +
                               "）。\n请稍后再试。");
        return;
    }
    SaveData& save = SaveData::Instance();
    save.playerSaveData.heroName = name;
    save.playerSaveData.userId = userId;
    save.tourokuBoolInt = 1;
    save.Save();
    s_pendingUserId.get().clear();
    if (!panel) return;
    panel->ShowFixedName(name);
    panel->tourokuButton->interactable = false;
    // The line stays on screen as it was stored; it is fixed now.
    panel->inputF->SetText(CheckSerihu(panel->inputF->GetText()).text);
    panel->inputF->interactable = false;
    panel->omakaseButton->SetActive(false);
    panel->ShowMessage("登录完成！");
}

TourokuHeroData TekiTouroku::MakeTourokuData() {
    TourokuHeroData d;
    SaveData& save = SaveData::Instance();
    // The live hero is preferred over the save. Without one only the level is filled in, and the
    // stats keep the defaults of TourokuHeroData.
    if (Hero::s_hero) {
        d.level = Hero::s_hero->status.level;
        for (std::size_t i = 0; i < d.statusList.size(); ++i)
            d.statusList[i] = Capped(Hero::s_hero->status.statusList[i]);
    } else {
        Log::Warn("MakeTourokuData: no hero; using the saved level");
        d.level = save.heroSaveData.saveLevel;
    }
    const HeroSaveData& hero = save.heroSaveData;
    d.bukiNumber = hero.buki_number;
    d.bouguNumber = hero.bougu_number;
    d.bukiPlusAmount = PlusAmountAt(save.bukiSaveDataList, hero.buki_number);
    d.bouguPlusAmount = PlusAmountAt(save.bouguSaveDataList, hero.bougu_number);
    for (std::size_t slot = 0; slot < d.akuseList.size(); ++slot) {
        // The saved list may be shorter than the record's slots. With a saved list of 4 and -1,
        // slot 0 gets 4 and its enhancement, slot 1 gets -1 and 0, and a slot past the list's end
        // also gets -1 and 0.
        int akuse = slot < hero.setAkuseNumberList.size() ? hero.setAkuseNumberList[slot] : -1;
        d.akuseList[slot] = akuse;
        d.akusePlusAmountList[slot] = akuse >= 0 ? PlusAmountAt(save.akuseSaveDataList, akuse) : 0;
    }
    d.girlNumber = hero.girlNumber;
    d.gold = Capped(save.moneyData.gold);
    d.heroName = save.playerSaveData.heroName;
    d.userId = save.playerSaveData.userId;
    return d;
}
