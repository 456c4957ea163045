/*
 * Builds the title screen in its constructor and then waits for two buttons. The policy panel and
 * the loading overlay are created together with everything else but left inactive, so the button
 * handlers only switch them on and off. Start runs later, refreshes the policy text, loads the
 * start sound and tells the publisher services, if a gate is installed. Pressing start shows the
 * overlay and hands over to the "Load" scene, which creates the sound manager; until then this
 * class talks to the audio device directly.
 */
#include "game/shell/TitleMaster.h"

#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/Sprites.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellGates.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

namespace {
constexpr Color kBackground{16, 22, 48, 255};
constexpr Color kPanel{240, 236, 224, 255};
constexpr Color kPanelText{30, 30, 40, 255};
}  // namespace

TitleMaster::TitleMaster() : UICanvas("TitleCanvas") {
    color = kBackground;
    // The key art over the whole canvas; its open sky (y 180-400) carries the name.
    auto* art = AddChild<UIImage>("titleArt", Rect{0, 0, kCanvasWidth, kCanvasHeight}, kBackground);
    // The image starts in the background colour and turns white only when the picture loaded, so a
    // missing picture leaves a plain backdrop and not a white sheet.
    art->sprite = Sprites::Load("UI/title_art");
    if (art->sprite.Valid()) art->color = Color::White();
    // The name and its line, each over a dark copy of itself one step down-right.
    auto shadowed = [this](const char* name, Rect r, const std::string& text, int size, Color colour) {
        // The shadow is added before the text it belongs to, with the same size and alignment. For
        // the title at (0, 210) it sits at (3, 214), under the name "titleTextShadow".
        auto* shadow =
            AddChild<UIText>(std::string(name) + "Shadow", Rect{r.x + 3, r.y + 4, r.w, r.h}, text, size);
        shadow->align = TextAlign::Center;
        shadow->textColor = Color{10, 8, 30, 200};
        auto* t = AddChild<UIText>(name, r, text, size);
        t->align = TextAlign::Center;
        t->textColor = colour;
    };
    shadowed("titleText", Rect{0, 210, 540, 120}, "Vorlane", 72, Color{255, 210, 74, 255});
    shadowed("subText", Rect{0, 330, 540, 50}, "在十天之内变得更强", 28, Color::White());
    // The title's own music, unless the player turned music off.
    if (SaveData::Instance().bgmBoolInt != 0) {
        // A clip id of 0 means nothing was loaded, and the title then stays silent.
        if (ClipId music = AudioClips::Load("Sound/bgm/" + std::to_string(SoundManager::kTitleBgm)))
            Engine::Get().Audio().PlayMusic(music, true);
    }
    ShellStyle::Button(
        *AddChild<UIButton>("startButton", Rect{120, 600, 300, 90}, "开始游戏", [this] { OpenGameScene(); }));
    auto* prapori =
        AddChild<UIButton>("praporiButton", Rect{170, 720, 200, 60}, "隐私政策", [this] { PressPrapori(); });
    prapori->Label()->fontSize = 22;
    ShellStyle::Button(*prapori);
    auto* ver =
        AddChild<UIText>("versionText", Rect{0, 910, 530, 40}, "ver " + Platform::VersionString(), 20);
    ver->align = TextAlign::Right;

    praporiPanel = AddChild<Widget>("praporiPanel", Rect{30, 160, 480, 640});
    praporiPanel->color = kPanel;
    praporiPanel->raycastTarget = true;
    auto* policy = praporiPanel->AddChild<UIText>("policyText", Rect{24, 24, 432, 500},
                                                  "隐私说明\n\n" + PolicyText(), 20);
    policy->textColor = kPanelText;
    policy->centerVertically = false;
    ShellStyle::Button(*praporiPanel->AddChild<UIButton>("closeButton", Rect{140, 540, 200, 70}, "关闭",
                                                         [this] { ClosePrapori(); }));
    praporiPanel->SetActive(false);

    loadCanvas = AddChild<Widget>("loadCanvas", Rect{0, 0, 540, 960});
    loadCanvas->color = Color{0, 0, 0, 200};
    loadCanvas->raycastTarget = true;
    auto* loading = loadCanvas->AddChild<UIText>("loadingText", Rect{0, 440, 540, 80}, "载入中…", 36);
    loading->align = TextAlign::Center;
    loadCanvas->SetActive(false);
}

std::string TitleMaster::PolicyText() {
    // A server set for this run wins over the stored one. Only when both are empty does the notice
    // say that data stays on the device; otherwise it names the chosen server, so this text has to
    // change whenever the data sent to the server changes.
    std::string server = s_onlineServer;
    if (server.empty()) server = SettingsStore::Current().GetString(kServerUrlKey);
    std::string online;
    if (server.empty()) {
        online =
            "没有设置联机服务器：登录的英雄、对手和排行榜只保存在这台设备上的本地数据库里，不会发送到任何地方"
            "。";
    } else {
        online =
            "在天国登录英雄、更新排行榜或寻找对手时，游戏会把以下内容发送到联机服务器 " + server +
            "：玩家ID、英雄的名字和台词、等级、七项能力值、装备的武器和防具及其强化值、六个饰品及其强化值、"
            "女主角和金币；服务器还会为这台设备保存一个安装凭证。";
    }
    return "游戏进度只保存在这台设备上。\n\n" + online +
           "\n\n这个版本的广告、视频和商店都是标明的演示：不会收费，也不会把任何数据发送给广告或支付服务。";
}

void TitleMaster::Start() {
    // The constructor already filled this text, but the server choice may have been set since
    // then, so it is built again here. The child is found by name: renaming "policyText" in the
    // constructor alone would leave the old text standing.
    if (auto* policy = dynamic_cast<UIText*>(praporiPanel->FindChild("policyText")))
        policy->SetText("隐私说明\n\n" + PolicyText());
    sousu = AudioClips::Load("Sound/se/0");
    if (PublisherGate* p = PublisherGate::Installed()) p->OnTitleStart();
}

void TitleMaster::OpenGameScene() {
    // The overlay goes up before the load is requested, so it is already active while the
    // asynchronous load runs.
    loadCanvas->SetActive(true);
    if (sousu) Engine::Get().Audio().PlayEffect(0, sousu);
    SceneManager::LoadSceneAsync("Load");
}

void TitleMaster::PressPrapori() {
    praporiPanel->SetActive(true);
}
void TitleMaster::ClosePrapori() {
    praporiPanel->SetActive(false);
}
