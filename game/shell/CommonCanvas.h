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
#include "game/shell/GirlMasterTable.h"

class PanelParent;
class LogoPanel;
class DangerPanel;
class TextPanel;
class GoHomePanel;
class Header;

// The persistent root of the game's UI, made once by the boot scene "Load": every panel,
// the master tables, the sprite lists and the accessory totals. Higher layers' panels plug
// in through the PanelParent* members, which the composition (app/Composition.cpp) fills
// through AddPanels when the canvas is made.
class CommonCanvas : public UICanvas {
public:
    static constexpr int PLUS_AMOUNT_MAX = 150;

    CommonCanvas();
    ~CommonCanvas() override;

    static CommonCanvas* s_CommonCanvas;
    // A panel or the map view covers the field: the hero and the stick stand still.
    static bool isSomeThingPanelOpen;
    // The scene is not a dungeon floor ("Town1", "Tengoku"): the gauge does not run.
    static bool isNotField;

    // --- panels (set when the canvas is made; nullptr until their layer exists) ---------
    PanelParent* menuPanel = nullptr;
    PanelParent* battlePanel = nullptr;
    PanelParent* soubiBuyPanel = nullptr;
    PanelParent* girlPanel = nullptr;
    PanelParent* gameEndPanel = nullptr;
    DangerPanel* dangerPanel = nullptr;
    TextPanel* textPanel = nullptr;
    PanelParent* shopPanel = nullptr;
    PanelParent* isekaiPanel = nullptr;
    PanelParent* optionPanel = nullptr;
    LogoPanel* logoPanel = nullptr;
    PanelParent* tutorialPanel = nullptr;
    PanelParent* tutorialNPCPanel = nullptr;
    GoHomePanel* goHomePanel = nullptr;
    Header* header = nullptr;
    GameObject* joyPad = nullptr;    // the on-screen stick (field)
    GameObject* socialIC = nullptr;  // the share component (publisher)
    Widget* menuButton = nullptr;    // hidden while the map view is shown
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

    // --- what the shell asks of higher layers (installed at boot; empty: nothing happens)
    struct Hooks {
        std::function<void()> stopHero;           // TouchPoint.DefaultNextPoint
        std::function<void()> recentreStick;      // Joystick.OnEndPress
        std::function<GameObject*()> heroSprite;  // the hero's sprite object (map view scale)
        std::function<void(int, const std::string&)> openTutorial;  // TutorialPanel.TutorialInit
        std::function<void(const std::string&)> openTutorialNPC;    // TutorialNPCPanel.PanelInit
        std::function<void()> share;                                // SocialCI.share
        std::function<void()> testRanking;                          // debug: send the ranking entry
        std::function<void()> testTekiTouroku;                      // debug: register the hero
    };
    static Hooks s_hooks;
    // Called when a canvas is made, to add the panels of the layers above the shell.
    static std::function<void(CommonCanvas&)> s_addPanels;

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

    static void ResetStatics();

private:
    void Boot();
    void Route();
    void BuildUi();
    static bool isMiniMap;
    static bool s_routed;
    bool m_isCopy = false;
    class UIText* m_errorText = nullptr;
};
