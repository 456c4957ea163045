/*
 * Sets up the game once per run and then serves as the hub for its panels and the map view. Awake
 * turns away a second canvas, then Boot prepares the save record, master tables, sprites and
 * accessory totals, and BuildUi creates the children; Start then picks the first scene through
 * Route. The Open methods pass requests to PanelHost, to a child panel or to gates that may not be
 * installed, and the map view shares isMiniMap and the saved camera position between its opening
 * and closing press.
 */
#include "game/shell/CommonCanvas.h"

#include <algorithm>
#include <functional>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneManager.h"
#include "engine/TileLayer.h"
#include "engine/Tween.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/shell/Boot.h"
#include "game/shell/DangerPanel.h"
#include "game/shell/GoHomePanel.h"
#include "game/shell/Header.h"
#include "game/shell/LogoPanel.h"
#include "game/shell/PanelHost.h"
#include "game/shell/PanelParent.h"
#include "game/shell/SaveData.h"
#include "game/shell/ShellGates.h"
#include "game/shell/ShellStyle.h"
#include "game/shell/SoundManager.h"
#include "game/shell/TextPanel.h"

namespace {
// Camera sizes of the normal field view and the map view.
constexpr float kFieldOrthoSize = 4.0f;
// The map view shows the whole map between the HUD and the buttons at the bottom.
constexpr Rect kMapArea{12, 158, 516, 692};
constexpr float kMapOrthoSize = 15.0f;  // a scene without tile layers: a wider look around
constexpr float kMapMarkerSize = 36.0f;
constexpr float kMapCloseDelay = 0.2f;
constexpr const char* kMapHold = "the map view";
}  // namespace

CommonCanvas::CommonCanvas() : UICanvas("CommonCanvas") {
    // Lower than DesktopHostOverlay::kSortOrder (1000), whose adverts and notices have to lie on
    // top.
    sortOrder = 10;
}

CommonCanvas::~CommonCanvas() {
    // A second copy is destroyed while the first is in use, so only the registered canvas may
    // clear the pointer and call ForgetCanvas.
    if (s_CommonCanvas == this) {
        s_CommonCanvas = nullptr;
        PanelHost::ForgetCanvas(*this);
    }
}

// Children added later draw over earlier ones, so the order here is the stacking order: HUD and
// buttons, map marker, panels, talk box, error text.
void CommonCanvas::BuildUi() {
    header = AddChild<Header>();
    menuButton =
        AddChild<UIButton>("menuButton", Rect{430, 860, 100, 90}, "菜单", [this] { OpenMenuPanel(); });
    mapButton =
        AddChild<UIButton>("mapButton", Rect{320, 860, 100, 90}, "地图", [this] { PressMapButton(); });
    ShellStyle::Button(*static_cast<UIButton*>(menuButton));
    ShellStyle::Button(*static_cast<UIButton*>(mapButton));
#ifndef NDEBUG
    // The debug build's test buttons, under the HUD; every panel draws over them.
    const struct {
        const char* name;
        const char* label;
        std::function<void()> press;
    } tests[] = {
        {"testRankingButton", "测试排行", [this] { PressTestRanking(); }},
        {"testTekiTourokuButton", "测试登录", [this] { PressTestTekiTouroku(); }},
        {"testAddGoldButton", "+100万G", [this] { PressTestAddGold(1000000); }},
    };
    float x = 10;
    for (const auto& t : tests) {
        auto* b = AddChild<UIButton>(t.name, Rect{x, 146, 110, 40}, t.label, t.press);
        b->color = Color{120, 40, 40, 200};
        b->Label()->fontSize = 18;
        // 110 wide plus a gap of 8: the buttons start at 10, 128 and 246.
        x += 118;
    }
#endif
    m_mapMarker = AddChild<UIImage>("mapMarker", Rect{0, 0, kMapMarkerSize, kMapMarkerSize}, Color::White());
    m_mapMarker->sprite = Sprites::Load("Field/hero_marker");
    m_mapMarker->preserveAspect = true;
    m_mapMarker->SetActive(false);
    logoPanel = AddChild<LogoPanel>();
    dangerPanel = AddChild<DangerPanel>();
    goHomePanel = AddChild<GoHomePanel>();
    // The registered panels of the higher layers (battle, menus, results, ...).
    PanelHost::BuildAll(*this);
    // The talk box goes over every other panel.
    textPanel = AddChild<TextPanel>();
    m_errorText = AddChild<UIText>("errorText", Rect{10, 400, 520, 300}, "", 22);
    m_errorText->color = Color{120, 0, 0, 230};
    m_errorText->SetActive(false);
}

void CommonCanvas::Awake() {
    // 1. The sound settings apply even in a second copy.
    SaveData& save = SaveData::Instance();
    if (SoundManager* s = SoundManager::Instance()) {
        s->SetbgmMute(save.bgmBoolInt);
        s->SetseMute(save.seBoolInt);
    }
    // 2. Only one canvas for the run.
    if (s_CommonCanvas && s_CommonCanvas != this) {
        // Makes Start skip the routing for this copy.
        m_isCopy = true;
        GameObject::Destroy(this);
        return;
    }
    // 3.
    DontDestroyOnLoad();
    s_CommonCanvas = this;
    Engine::Get().SetTargetFrameRate(30);
    // Boot goes before BuildUi so that the tables, sprite lists and accessory totals exist when
    // the panels are built.
    Boot();
    BuildUi();
}

void CommonCanvas::Boot() {
    SaveData& save = SaveData::Instance();
    // 4. First-game preparation.
    Init();
    // 5. Master tables, in this order.
    bukiMasterTable.Load();
    bouguMasterTable.Load();
    enemyMasterTable.Load();
    akuseMasterTable.Load();
    girlMasterTable.Load();
    bossMasterTable.Load();
    // The save was read before the tables: its indices are checked again against them.
    if (save.Normalise() > 0) save.Save();
    // 6. Sprite lists.
    bukiImageList = Sprites::LoadFolder("Buki");
    bouguImageList = Sprites::LoadFolder("Bougu");
    akuseImageList = Sprites::LoadFolder("Akuse");
    // Comes after Normalise, which may change the save's indices, so the folder is chosen from the
    // checked record.
    nowGirlImageList = Sprites::LoadAll("Hero/" + std::to_string(save.heroSaveData.girlNumber));
    hatenaSprite = Sprites::Load("hatena");
    starRateFrameList.clear();
    // UI/star1 lands at index 0 and UI/star5 at 4, so a rarity needs 1 subtracted.
    for (int i = 1; i <= 5; ++i) starRateFrameList.push_back(Sprites::Load("UI/star" + std::to_string(i)));
    // 7. Accessory totals.
    akuseAbility = std::make_unique<AkuseAbility>();
    // Needs akuseMasterTable loaded, since the totals are worked out from its rows.
    CalcPlusAmountData();
    // 8. Legacy accessory merge (the totals are not recomputed).
    Boot::MergeLegacyAccessory(save);
}

void CommonCanvas::Start() {
    // A later Start must not send a running game back through the boot routing.
    if (m_isCopy || s_routed) return;
    Route();
}

void CommonCanvas::Route() {
    s_routed = true;
    SaveData& save = SaveData::Instance();
    const std::string scene =
        Boot::RouteScene(save, akuseAbility ? akuseAbility->addPlayCount : 0, Platform::VersionString());
    SceneManager::LoadSceneAsync(scene);
}

void CommonCanvas::Init() {
    // The name before :: is looked up among namespaces and types only, so this reaches the
    // namespace Boot although this class has a method called Boot too.
    Boot::Init(SaveData::Instance());
}

int CommonCanvas::CalcEndCount() const {
    return Boot::CalcEndCount(SaveData::Instance(), akuseAbility ? akuseAbility->addPlayCount : 0);
}

void CommonCanvas::SetSceneData(const std::string& sceneName) {
    Boot::SetSceneData(SaveData::Instance(), sceneName);
}

void CommonCanvas::CalcPlusAmountData() {
    // May be called before Boot has made the object, hence the check.
    if (!akuseAbility) akuseAbility = std::make_unique<AkuseAbility>();
    const SaveData& save = SaveData::Instance();
    akuseAbility->SetAkuseAbility(akuseMasterTable.masters, save.heroSaveData, save.akuseSaveDataList);
}

CommonCanvas::PanelOpenFlag::operator bool() const {
    // Asks PanelHost on every read, so no separate flag has to be kept in step with the panels.
    return PanelHost::AnyOpen();
}

void CommonCanvas::OpenMenuPanel() {
    if (FieldGate* f = FieldGate::Installed()) f->StopHero();
    PanelHost::Open("MenuPanel");
}
void CommonCanvas::OpenGirlPanel() {
    PanelHost::Open("GirlPanel");
}
void CommonCanvas::OpenIsekaiPanel() {
    PanelHost::Open("IsekaiPanel");
}
void CommonCanvas::OpenOptionPanel() {
    PanelHost::Open("OptionPanel");
}
void CommonCanvas::OpenShopPanel() {
    PanelHost::Open("ShopPanel");
}
void CommonCanvas::OpenGameEndPanel() {
    PanelHost::Open("GameEndPanel");
}
void CommonCanvas::OpenLogoPanel(const std::string& mapName) {
    if (logoPanel) logoPanel->Init(mapName);
}
void CommonCanvas::OpenTutorialPanel(int num, const std::string& disc) {
    if (FieldGate* f = FieldGate::Get("the tutorial")) f->OpenTutorial(num, disc);
}
void CommonCanvas::OpenTutorialNPCPanel(const std::string& s) {
    if (FieldGate* f = FieldGate::Get("the tutorial talk")) f->OpenTutorialNPC(s);
}
void CommonCanvas::OpenSns() {
    if (PublisherGate* p = PublisherGate::Get("sharing")) p->Share();
}
void CommonCanvas::JoyPadInit() {
    if (FieldGate* f = FieldGate::Installed()) f->RecentreStick();
}

namespace {
// The world rectangle covered by the scene's tile layers; empty when there are none.
Rect MapBounds() {
    Rect bounds;
    bool any = false;
    for (TileLayer* layer : Engine::FindObjectsOfType<TileLayer>()) {
        const Vec2 o = layer->Position();
        const Rect r{o.x, o.y, static_cast<float>(layer->Width()), static_cast<float>(layer->Height())};
        if (!any) {
            bounds = r;
            any = true;
            continue;
        }
        // The far edges are taken before x and y move, because w and h still count from the old
        // corner. {0, 0, 10, 10} joined with {-5, 2, 10, 20} gives far edges 10 and 22, then {-5,
        // 0, 15, 22}.
        const float x1 = std::max(bounds.x + bounds.w, r.x + r.w),
                    y1 = std::max(bounds.y + bounds.h, r.y + r.h);
        bounds.x = std::min(bounds.x, r.x);
        bounds.y = std::min(bounds.y, r.y);
        bounds.w = x1 - bounds.x;
        bounds.h = y1 - bounds.y;
    }
    return bounds;
}
}  // namespace

void CommonCanvas::PressMapButton() {
    FieldGate* field = FieldGate::Installed();
    GameObject* heroSprite = field ? field->HeroSprite() : nullptr;
    Camera& camera = Camera::Main();
    // isMiniMap decides between opening and closing; it stays true for the closing delay as well.
    if (!isMiniMap) {
        if (menuButton) menuButton->SetActive(false);
        isMiniMap = true;
        PanelHost::Hold(kMapHold);
        // The whole map, centred below the HUD; the hero keeps its size on the map's scale
        // and a pin over it shows where it is.
        m_fieldCameraAt = camera.position;
        const Rect bounds = MapBounds();
        // A width of 0 means that MapBounds found no tile layer, so there is nothing to frame.
        if (bounds.w > 0)
            camera.Frame(bounds, kMapArea);
        else
            camera.orthographicSize = kMapOrthoSize;
        if (m_mapMarker && heroSprite) {
            // The conversion must follow the framing, or the marker would sit where the hero was
            // in the field view.
            const Vec2 at = camera.WorldToScreen(heroSprite->Position());
            // Screen y grows downwards. At 50 pixels per unit and at.y 400, heroTop is 380 and the
            // 36-pixel marker starts at 344, ending just above the hero.
            const float heroTop = at.y - camera.PixelsPerUnit() * 0.4f;
            m_mapMarker->rect = {at.x - kMapMarkerSize * 0.5f, heroTop - kMapMarkerSize, kMapMarkerSize,
                                 kMapMarkerSize};
            m_mapMarker->SetActive(true);
        }
    } else {
        if (menuButton) menuButton->SetActive(true);
        // The field stays covered a moment, so the touch that closed the map does not move the hero.
        After(kMapCloseDelay, [] {
            // Cleared here rather than at once, so code that reads isMiniMap still sees the map
            // view during the delay.
            isMiniMap = false;
            PanelHost::Release(kMapHold);
        });
        if (m_mapMarker) m_mapMarker->SetActive(false);
        // The position comes from the opening press, but the size returns to the constant,
        // whatever it was before.
        camera.orthographicSize = kFieldOrthoSize;
        camera.position = m_fieldCameraAt;
        if (field) field->StopHero();
    }
}

void CommonCanvas::ShakeDisplay(GameObject& target) {
    // The strength has no x part, so the target shakes up and down only.
    Tween::ShakePosition(target, {0.0f, 0.4f}, 0.4f);
}

void CommonCanvas::DataReset() {
    SaveData::Reset();
}

void CommonCanvas::PressTestRanking() {
    if (OnlineGate* o = OnlineGate::Get("the test ranking entry")) o->TestRanking();
}

void CommonCanvas::PressTestTekiTouroku() {
    if (OnlineGate* o = OnlineGate::Get("the test registration")) o->TestTekiTouroku();
}

void CommonCanvas::PressTestAddGold(long long amount) {
    SaveData& save = SaveData::Instance();
    save.AddGold(amount);
    save.Save();
    if (Header::s_header) Header::s_header->SetMoneyText();
}

bool CommonCanvas::CloseTopPanel() {
    return PanelHost::CloseTop();
}

void CommonCanvas::ShowError(const std::string& message) {
    // There is no text widget until BuildUi has run. An empty message hides the last error.
    if (!m_errorText) return;
    m_errorText->SetText(message);
    m_errorText->SetActive(!message.empty());
}
