// No enabled control only writes a log line: every button and toggle the player can press
// on every panel (and on the title) changes something the player can see — the screen, the
// save, the scene — or it is disabled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/UIButton.h"
#include "engine/UIToggle.h"
#include "engine/Widget.h"
#include "game/shell/CommonCanvas.h"
#include "tests/scenarios_panels/PanelCases.h"
#include "tests/support/ScenarioGame.h"

namespace {

using panel_cases::Case;

// The paths (from `root`) of the enabled buttons and toggles shown under `w`. Of the rows of
// a list (one builder makes them all) only the first few are pressed.
void EnabledControls(const Widget& w, const std::string& path, std::vector<std::string>* out, int* listRows) {
    for (std::size_t i = 0; i < w.ChildCount(); ++i) {
        const auto* c = dynamic_cast<const Widget*>(w.Child(i));
        if (!c || !c->ActiveInHierarchy()) continue;
        const std::string p = path + "/" + c->Name();
        const auto* button = dynamic_cast<const UIButton*>(c);
        const auto* toggle = dynamic_cast<const UIToggle*>(c);
        const bool inList = p.find("/Content/") != std::string::npos;
        if ((button && button->interactable) || toggle) {
            if (!inList || (*listRows)++ < 3) out->push_back(p);
        }
        EnabledControls(*c, p, out, listRows);
    }
}

// What the player can see of the game: the widget tree, the save and the scene.
std::string Seen(ScenarioGame& g) {
    return g.Driver().WidgetTree() + "\n" + g.Driver().SaveRecord() + "\n" + g.Driver().SceneName();
}

bool ChangesSomething(ScenarioGame& g, const std::string& control) {
    const std::string before = Seen(g);
    if (!g.Driver().Tap(control)) return false;
    for (int i = 0; i < 45; ++i) {  // a second and a half: effects, fades, closing animations
        g.Frames(1);
        if (Seen(g) != before) return true;
    }
    return false;
}

TEST(Controls, EveryEnabledControlOfEveryPanelHasAVisibleEffect) {
    std::string silent;
    for (const Case& c : panel_cases::Cases()) {
        std::vector<std::string> controls;
        {
            ScenarioGame game({.name = std::string("controls_") + c.what, .prepare = panel_cases::Seasoned});
            ASSERT_TRUE(c.open(game)) << c.what;
            game.Frames(1);
            const auto* panel = dynamic_cast<const Widget*>(game.Driver().Find(c.path));
            ASSERT_NE(panel, nullptr) << c.what;
            int rows = 0;
            EnabledControls(*panel, c.path, &controls, &rows);
        }
        for (const std::string& control : controls) {
            ScenarioGame game({.name = std::string("controls_") + c.what, .prepare = panel_cases::Seasoned});
            ASSERT_TRUE(c.open(game)) << c.what;
            game.Frames(1);
            if (!ChangesSomething(game, control)) silent += std::string(c.what) + ": " + control + "\n";
        }
    }
    EXPECT_TRUE(silent.empty()) << "controls that change nothing the player can see:\n" << silent;
}

TEST(Controls, EveryEnabledControlOfTheTitleHasAVisibleEffect) {
    std::vector<std::string> controls;
    {
        ScenarioGame game({.name = "controls_title", .firstScene = "", .bootFrames = 3});
        const auto* title = dynamic_cast<const Widget*>(game.Driver().Find("TitleCanvas"));
        ASSERT_NE(title, nullptr);
        int rows = 0;
        EnabledControls(*title, "TitleCanvas", &controls, &rows);
    }
    ASSERT_FALSE(controls.empty());
    std::string silent;
    for (const std::string& control : controls) {
        ScenarioGame game({.name = "controls_title", .firstScene = "", .bootFrames = 3});
        if (!ChangesSomething(game, control)) silent += control + "\n";
    }
    EXPECT_TRUE(silent.empty()) << "controls that change nothing the player can see:\n" << silent;
}

}  // namespace
