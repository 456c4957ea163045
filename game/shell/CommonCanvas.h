#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprites.h"
#include "engine/Widget.h"
#include "game/shell/AkuseAbility.h"
#include "game/shell/AkuseMasterTable.h"
#include "game/shell/BossMasterTable.h"
#include "game/shell/BouguMasterTable.h"
#include "game/shell/BukiMasterTable.h"
#include "game/shell/EnemyMasterTable.h"
#include "game/shell/GameStatic.h"
#include "game/shell/GirlMasterTable.h"

class LogoPanel;
class DangerPanel;
class TextPanel;
class GoHomePanel;
class Header;

// The persistent root of the game's UI, made once by the boot scene "Load": the HUD, the
// shell's own panels, the master tables, the sprite lists and the accessory totals. Every
// panel of the higher layers is made under it by the panel host (game/shell/PanelHost.h)
// from the registrations of those layers; the openers below forward to the host by name.
class CommonCanvas : public UICanvas {
public:
    static constexpr int PLUS_AMOUNT_MAX = 150;

    CommonCanvas();
    ~CommonCanvas() override;

    static inline GameStatic<CommonCanvas*> s_CommonCanvas{"CommonCanvas::s_CommonCanvas"};
    // A panel or the map view covers the field: the hero and the stick stand still. Read
    // from the panel host each time (a panel is shown, or the map view or a battle's
    // transition holds the field); nothing sets it.
    struct PanelOpenFlag {
        operator bool() const;  // NOLINT: reads like the flag it is
    };
    static constexpr PanelOpenFlag isSomeThingPanelOpen{};
    // The scene is not a dungeon floor ("Town1", "Tengoku", and the boot's scenes before any
    // floor): the gauge does not run, so no battle opens there whatever the stored gauge.
    static inline GameStatic<bool> isNotField{"CommonCanvas::isNotField", true};

    // --- the shell's own panels and the HUD ----------------------------------------------
    DangerPanel* dangerPanel = nullptr;
    TextPanel* textPanel = nullptr;
    LogoPanel* logoPanel = nullptr;
    GoHomePanel* goHomePanel = nullptr;
    Header* header = nullptr;
    Widget* menuButton = nullptr;  // hidden while the map view is shown
    Widget* mapButton = nullptr;

    // --- data made at boot --------------------------------------------------------------
    std::unique_ptr<AkuseAbility> akuseAbility;
    BukiMasterTable bukiMasterTable;
    BouguMasterTable bouguMasterTable;
    EnemyMasterTable enemyMasterTable;
    AkuseMasterTable akuseMasterTable;
    GirlMasterTable girlMasterTable;
    BossMasterTable bossMasterTable;
    std::vector<Sprite> bukiImageList;
    std::vector<Sprite> bouguImageList;
    std::vector<Sprite> akuseImageList;
    std::vector<Sprite> nowGirlImageList;
    Sprite hatenaSprite;
    std::vector<Sprite> starRateFrameList;  // by star rate: UI/star1 .. UI/star5

    // --- operations -------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Init();
    int CalcEndCount() const;
    static void SetSceneData(const std::string& sceneName);
    void CalcPlusAmountData();
    void OpenMenuPanel();
    void OpenGirlPanel();
    void OpenIsekaiPanel();
    void OpenOptionPanel();
    void OpenShopPanel();
    void OpenGameEndPanel();
    void OpenLogoPanel(const std::string& mapName);
    void OpenTutorialPanel(int num, const std::string& disc);
    void OpenTutorialNPCPanel(const std::string& s);
    void OpenSns();
    void JoyPadInit();
    void PressMapButton();
    static bool IsMiniMap() { return isMiniMap; }
    void ShakeDisplay(GameObject& target);
    void DataReset();
    void PressTestRanking();
    void PressTestTekiTouroku();
    void PressTestAddGold(long long amount);

    // Closes the panel on top (Esc); false when none is open.
    bool CloseTopPanel();
    // A load error shown on screen (boot); empty hides it.
    void ShowError(const std::string& message);

private:
    void Boot();
    void Route();
    void BuildUi();
    static inline GameStatic<bool> isMiniMap{"CommonCanvas::isMiniMap", false};
    static inline GameStatic<bool> s_routed{"CommonCanvas::s_routed", false};
    bool m_isCopy = false;
    class UIText* m_errorText = nullptr;
    class UIImage* m_mapMarker = nullptr;  // points at the hero on the map view
    Vec2 m_fieldCameraAt;                  // where the camera looked before the map view
};
