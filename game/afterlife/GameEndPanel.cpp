/*
 * Builds the box shown when a hero's days have run out and refreshes it each time it opens. The
 * constructor creates the widgets once. Init then sets what depends on the hero, fills the results
 * view and leaves the showing to the base class as its last step. The three buttons lead to the
 * registration panel, to sharing and to the heaven scene.
 */
#include "game/afterlife/GameEndPanel.h"

#include "engine/SceneManager.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/afterlife/GameResult.h"
#include "game/afterlife/TekiTouroku.h"
#include "game/field/Hero.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/GameMasterStatics.h"
#include "game/shell/PanelHost.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

namespace {
constexpr Rect kBox{20, 40, 500, 880};
constexpr int kMusic = 7;
}  // namespace

GameEndPanel::GameEndPanel() : PanelParent("gameEndPanel") {
    color = Color{0, 0, 0, 160};
    auto* box = AddChild<UIImage>("box", kBox, Color{25, 35, 70, 245});
    ShellStyle::Panel(*box);
    auto* title = box->AddChild<UIText>("title", Rect{0, 14, kBox.w, 40}, "寿命已尽", 32);
    title->align = TextAlign::Center;
    gameResultPanel = box->AddChild<GameResult>(Rect{0, 60, kBox.w, 690});

    tekitourokuButton = box->AddChild<UIButton>("tekitourokuButton", Rect{20, 760, 220, 60}, "登录角色",
                                                [this] { OpenTekiTourokuPanel(); });
    ShellStyle::Button(*tekitourokuButton);
    tubuyakuButton = box->AddChild<UIButton>("tubuyakuButton", Rect{260, 760, 220, 60}, "分享",
                                             [this] { PressTubuyaku(); });
    ShellStyle::Button(*tubuyakuButton);
    moveTengokuButton = box->AddChild<UIButton>("moveTengokuButton", Rect{20, 826, 460, 50}, "前往天国",
                                                [this] { MoveTengoku(); });
    ShellStyle::Button(*moveTengokuButton);
}

void GameEndPanel::Init() {
    GameMasterStatics::s_StartPointNumber = 0;
    if (SoundManager* s = SoundManager::Instance()) s->PlayBGM(kMusic);
    // The live hero's level counts while there is one, otherwise the level last saved.
    // GameResult::Init picks its level the same way, so the button and the figures agree.
    const int level = Hero::s_hero ? Hero::s_hero->status.level : SaveData::Instance().heroSaveData.saveLevel;
    // Level 999 leaves the button dead, with the requirement in its label; level 1000 enables it.
    tekitourokuButton->interactable = level >= TOUROKU_LIMIT;
    tekitourokuButton->SetLabel(level >= TOUROKU_LIMIT ? "登录角色" : "登录角色\n(等级1000起)");
    PanelHost::Hide<TekiTouroku>();
    // Filled before the panel is shown, so the figures of an earlier life do not appear first.
    gameResultPanel->Init();
    PanelParent::Init();
}

void GameEndPanel::OpenTekiTourokuPanel() {
    if (TekiTouroku* registration = PanelHost::Get<TekiTouroku>()) registration->Init();
}

void GameEndPanel::PressTubuyaku() {
    if (CommonCanvas::s_CommonCanvas) CommonCanvas::s_CommonCanvas->OpenSns();
}

void GameEndPanel::MoveTengoku() {
    SceneManager::LoadScene("Tengoku");
}

void GameEndPanel::SelfClose() {
    PanelParent::SelfClose();
}
