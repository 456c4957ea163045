/*
 * Runs the heaven scene: it places the hero, counts the visit, fetches opponents, shows the
 * prompts and starts the next life. Awake clears isGotDataBoolInt and mbaasCount before Start
 * sends the first fetch; WaitStep then polls the flag frame by frame, retries, and goes on to
 * SendNewLecord after an answer. TaisenNPC reads the same flag and opens the versus list only when
 * it is 1. The restart prompt leads through PressGameEnd to the heroine panel or straight to
 * DeleteSaveData, which resets the save and loads Town1.
 */
#include "game/afterlife/TengokuCanvas.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/MapTypeRegistry.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/afterlife/GameEndPanel.h"
#include "game/afterlife/MbaasManager.h"
#include "game/afterlife/TekiTouroku.h"
#include "game/building/GirlPanel.h"
#include "game/field/FieldEncounter.h"
#include "game/field/Hero.h"
#include "game/field/StartPoint.h"
#include "game/field/TouchPoint.h"
#include "game/publisher/AdmobManager.h"
#include "game/publisher/BrelmoADS.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/Header.h"
#include "game/shell/LocalizeTextBox.h"
#include "game/shell/PanelHost.h"
#include "game/shell/PanelParent.h"
#include "game/shell/PromptPanel.h"
#include "game/shell/RewardFx.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"

namespace {

// Heaven's canvas sits above the HUD (CommonCanvas) and below the host's overlays.
constexpr int kSortOrder = 11;

void PlaySE(int n) {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySE(n);
}

int HeroLevel() {
    return Hero::s_hero ? Hero::s_hero->status.level : SaveData::Instance().heroSaveData.saveLevel;
}

struct Choice {
    const char* name;
    const char* label;
    std::function<void()> onClick;
};

// A prompt over the whole canvas (it takes every touch): a message and two buttons. It is a
// panel like any other (the field stands still while it shows); Esc answers "no".
Widget* MakePrompt(Widget& parent, const char* name, const char* message, Choice yes, Choice no) {
    // no.onClick is passed on for Esc here and moved into the button only further down, so this
    // call has to stay ahead of that move.
    auto* panel =
        parent.AddChild<PromptPanel>(name, Rect{50, 320, 440, 300}, no.onClick, Color{25, 35, 70, 240});
    panel->color = Color{0, 0, 0, 120};
    UIImage* box = panel->box;
    box->AddChild<UIText>("message", Rect{20, 20, 400, 150}, message, 28)->align = TextAlign::Center;
    ShellStyle::Button(
        *box->AddChild<UIButton>(yes.name, Rect{30, 200, 180, 70}, yes.label, std::move(yes.onClick)));
    ShellStyle::Button(
        *box->AddChild<UIButton>(no.name, Rect{230, 200, 180, 70}, no.label, std::move(no.onClick)));
    return panel;
}

}  // namespace

TengokuCanvas::TengokuCanvas(const MapObjectData& d)
    : UICanvas("TengokuCanvas"),
      mapName(d.GetString("mapName")),
      engMapName(d.GetStringOr("engMapName", "")),
      chuMapName(d.GetStringOr("chuMapName", "")),
      kanMapName(d.GetStringOr("kanMapName", "")),
      m_startPointName(d.GetStringOr("startPoint", "")) {
    sortOrder = kSortOrder;
    BuildPanels();
}

void TengokuCanvas::BuildPanels() {
    dougaPanel = MakePrompt(*this, "dougaPanel", "观看视频，\n就能获得3个水晶！",
                            {"playButton", "观看视频", [this] { PlayDouga(); }},
                            {"closeButton", "不用了", [this] { CloseDougaPanel(); }});
    reviewPanel = MakePrompt(*this, "reviewPanel", "感谢游玩！\n喜欢的话请给我们评价吧！",
                             {"reviewButton", "去评价", [this] { Review(); }},
                             {"closeButton", "以后再说", [this] { CloseReviewPanel(); }});
    restartPanel = MakePrompt(*this, "restartPanel", "要开始新的人生吗？\n等级和金钱将会归零。",
                              {"yesButton", "开始", [this] { PressGameEnd(); }},
                              {"noButton", "再等等", [this] { CloseReStartPanel(); }});
}

TengokuCanvas* TengokuCanvas::Current() {
    for (TengokuCanvas* t : Engine::FindObjectsOfType<TengokuCanvas>(true))
        if (!t->IsDestroyed()) return t;
    return nullptr;
}

void TengokuCanvas::Awake() {
    Header* header = Header::s_header;
    if (header && header->newCharacterText) header->newCharacterText->SetText("-/-");
    CommonCanvas::isNotField = true;
    if (header) header->SetTengokuText();

    for (StartPoint* p : Engine::FindObjectsOfType<StartPoint>(true)) {
        // Persistent and destroyed points are passed over. An empty m_startPointName accepts the
        // first point left; if nothing matches, the error is logged and the hero is not moved.
        if (p->Persistent() || p->IsDestroyed()) continue;
        if (m_startPointName.empty() || p->Name() == m_startPointName) {
            startPoint = p;
            break;
        }
    }
    if (!startPoint) Log::Error("Tengoku: no start point {}", m_startPointName);
    if (Hero* hero = Hero::s_hero; hero && startPoint) {
        hero->Teleport(startPoint->Position());
        Camera::Main().position = startPoint->Position();
        const Vec2 own = Position();
        Log::Info("hero move to2 ({}, {})", own.x, own.y);
        if (hero->touchPoint) hero->touchPoint->DefaultNextPoint();
    }
    if (CommonCanvas* canvas = CommonCanvas::s_CommonCanvas)
        canvas->OpenLogoPanel(LocalizeTextBox::SetLanguage({mapName, engMapName, chuMapName, kanMapName}));
    // This state is static and survives the last visit; left at 1 it would let TaisenNPC open the
    // list before this visit's answer.
    isGotDataBoolInt = 0;
    mbaasCount = 0;
}

void TengokuCanvas::Start() {
    if (Header* header = Header::s_header) header->SetTekiseiLevelText(-1);
    if (SoundManager* s = SoundManager::Instance()) s->PlayBGM(kMusic);
    FieldEncounter::s_backBGMNumber = kMusic;

    SaveData& save = SaveData::Instance();
    save.koukokuAmount = SaveData::SaturatingAdd(save.koukokuAmount, 1);
    // Tested after the count went up, so counting from 0 the ad is due at 9, then at 19 and 29.
    // The Save below keeps the count whether or not an ad was shown.
    if (save.koukokuAmount % 10 == 9) {
        if (AdmobManager* ads = AdmobManager::Find()) ads->IntersAdShow();
    }
    save.Save();

    OpenReviewPanel();
    PanelHost::Hide<GameEndPanel>();
    dList.get().reset();
    GetTaisenData();
}

void TengokuCanvas::OnPause(bool paused) {
    if (paused) {
        // This also ends the wait chain, so a resume has to start a new fetch itself, and does so
        // only while no answer has come. mbaasCount is not reset, so a resume after the retries
        // ran out gets one fetch and no further retry.
        CancelAllTasks();
        return;
    }
    if (isGotDataBoolInt == 0) GetTaisenData();
}

void TengokuCanvas::GetTaisenData() {
    MbaasManager::GetHeroDataList();
    StartWait();
}

void TengokuCanvas::StartWait() {
    // Starting a frame later keeps a retry made from WaitStep from nesting inside that same call.
    AfterFrames(1, [this] {
        m_waitTime = 0.0f;
        WaitStep();
    });
}

// One frame of the opponent wait: keep waiting while nothing came and the time allows;
// on an answer send the ranking entry a second later; otherwise give up and, in the first
// two give-ups of the visit, ask again.
void TengokuCanvas::WaitStep() {
    if (isGotDataBoolInt == 0) {
        m_waitTime += Time::DeltaTime();
        if (m_waitTime <= kWaitSeconds) {
            AfterFrames(1, [this] { WaitStep(); });
            return;
        }
    }
    if (isGotDataBoolInt == 1) {
        After(1.0f, [] { SendNewLecord(); });
        return;
    }
    isGotDataBoolInt = 0;
    // The count is tested before it goes up: give-ups at 0 and 1 ask again, the one at 2 does not.
    // Without pauses that makes at most three fetches a visit.
    if (mbaasCount <= 1) GetTaisenData();
    mbaasCount += 1;
}

void TengokuCanvas::SendNewLecord() {
    if (!isNewLecord) return;
    const PlayerSaveData& player = SaveData::Instance().playerSaveData;
    if (player.userId.empty()) {
        // Never registered: there is no entry to keep. The flag goes, as it always did.
        isNewLecord = false;
        newLecordData.get().reset();
        return;
    }
    // Without a kept record the current hero is used. With a best of 1200, a record at level 900
    // stays back and one at 1200 goes out.
    TourokuHeroData d = newLecordData.get() ? *newLecordData.get() : TekiTouroku::MakeTourokuData();
    if (d.level < player.maxLevel) {
        // Only a record of the best itself may go out; keep the flag for a life that
        // reaches it again.
        Log::Info("ranking: the record at level {} is below the best {}; not sent", d.level, player.maxLevel);
        return;
    }
    // Name and id come from the save at sending time, as a kept record may have been made before
    // the first registration set them.
    d.userId = player.userId;
    d.heroName = player.heroName;
    MbaasManager::SendRankingData(std::move(d));
    isNewLecord = false;
    newLecordData.get().reset();
}

bool TengokuCanvas::DougaKakunin() {
    return BrelmoADS::Instance().ReadyVideoAdIsReady();
}

void TengokuCanvas::ShowRewardedAd() {
    BrelmoADS& ads = BrelmoADS::Instance();
    if (!ads.ReadyVideoAdIsReady()) return;
    // The callback captures nothing, so it does not depend on the canvas still being there when
    // the message comes. dougaGetBoolInt is set back to 0 when DeleteSaveData starts a new life.
    ads.ReadyVideoAdShow(true, [](const std::string& message) {
        // Only a video watched to the end pays.
        if (!BrelmoADS::IsRewardMessage(message)) return;
        SaveData& save = SaveData::Instance();
        save.AddCrystal(kVideoCrystals);
        save.dougaGetBoolInt = 1;
        save.Save();
        RewardFx::Tell("视频看完了，获得了<color=cyan>" + std::to_string(kVideoCrystals) +
                       "</color>个水晶！");
    });
}

void TengokuCanvas::OpenDougaPanel() {
    PlaySE(0);
    dougaPanel->SetActive(true);
}

void TengokuCanvas::PlayDouga() {
    ShowRewardedAd();
    CloseDougaPanel();
}

void TengokuCanvas::CloseDougaPanel() {
    PlaySE(1);
    dougaPanel->SetActive(false);
}

void TengokuCanvas::OpenReviewPanel() {
    PlayerSaveData& player = SaveData::Instance().playerSaveData;
    if (player.revireBoolInt != 0 || HeroLevel() < kReviewLevel) {
        reviewPanel->SetActive(false);
        return;
    }
    // Marked and saved before the prompt shows, so it appears once whatever the answer.
    // DeleteSaveData leaves the mark alone, so a new life does not ask again.
    player.revireBoolInt = 1;
    SaveData::Instance().Save();
    PlaySE(0);
    reviewPanel->SetActive(true);
}

void TengokuCanvas::Review() {
    PlaySE(0);
    CloseReviewPanel();
}

void TengokuCanvas::CloseReviewPanel() {
    PlaySE(1);
    reviewPanel->SetActive(false);
}

void TengokuCanvas::OpenReStartPanel() {
    PlaySE(0);
    restartPanel->SetActive(true);
}

void TengokuCanvas::CloseReStartPanel() {
    restartPanel->SetActive(false);
}

void TengokuCanvas::PressGameEnd() {
    restartPanel->SetActive(false);
    if (PanelHost::Open<GirlPanel>()) return;
    // No heroine panel to choose from: the next life keeps the current heroine.
    DeleteSaveData();
}

void TengokuCanvas::TranditionGame() {
    SceneManager::LoadScene("Game");
}

// Progress, gold and the once-per-life marks go back to their starting values, while the name, the
// user id and the gear lists are left alone. The save is reset and written first; the live hero
// and the header are brought in line after it.
void TengokuCanvas::DeleteSaveData() {
    dList.get().reset();
    SaveData& save = SaveData::Instance();
    PlayerSaveData& player = save.playerSaveData;
    HeroSaveData& hero = save.heroSaveData;
    player.roundGameCount = SaveData::SaturatingAdd(player.roundGameCount, 1);
    // HeroLevel reads the live hero or saveLevel, and both are reset further down, so this has to
    // come first. A hero at 950 with a best of 800 makes it 950; one at 300 leaves 800.
    player.maxLevel = std::max(HeroLevel(), player.maxLevel);
    hero.heroPosX = 0.0f;
    hero.heroPosY = 0.0f;
    save.bossGekihaList = std::vector<int>(100, 0);
    hero.totalExp = 0;
    hero.furiwakePoint = 0;
    hero.pointList = std::vector<int>(7, 0);
    hero.endCount = 10;
    hero.battleLimit = 100.0f;
    hero.battleCount = 0;
    hero.bossCount = 0;
    hero.loseCount = 0;
    save.moneyData.gold = 0;
    save.nowEnemyLevel = 1;
    save.tourokuBoolInt = 0;
    save.taisenBoolInt = 0;
    hero.saveLevel = 1;
    hero.nextTotalExp = 0;
    // Names the same scene as the load at the end; the two have to change together.
    CommonCanvas::SetSceneData("Town1");
    save.dougaGetBoolInt = 0;
    save.bossGekihaNumber = 0;
    save.Save();

    if (Hero* h = Hero::s_hero) {
        // The live hero still carries the old level, so it is recalculated once totalExp is 0, and
        // the header is refreshed only after that.
        h->CalcHeroLevel();
        h->status.HeroStatusInit();
    }
    if (Header::s_header) Header::s_header->SetAllText();
    // Undoes what Awake set for this scene.
    CommonCanvas::isNotField = false;
    SceneManager::LoadScene("Town1");
}
