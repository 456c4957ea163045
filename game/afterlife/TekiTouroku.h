#pragma once

#include <string>
#include <string_view>

#include "backend/FieldRanges.h"
#include "game/afterlife/BackendClient.h"
#include "game/afterlife/TourokuHeroData.h"
#include "game/shell/GameStatic.h"
#include "game/shell/PanelParent.h"

class UIButton;
class UIImage;
class UIInputField;
class UIText;

// Teki: enemy; Touroku: registration.
// The registration panel: the hero of this life goes online under the player's name with
// a line of dialogue, so that other players can fight it. One registration per life. The
// first registration of an installation fixes the name and makes the user id; both are
// kept only once the service has stored the hero (a failed send says so and can be
// repeated).
class TekiTouroku : public PanelParent {
public:
    static constexpr const char* kPanelName = "TekiTouroku";
    // The service's limits, in characters (code points), after trimming.
    static constexpr std::size_t kNameMax = backend::kHeroNameMaxChars;
    static constexpr std::size_t kSerihuMax = backend::kSerihuMaxChars;
    static constexpr int kUserIdLength = 12;
    // The lines the "leave it to the game" button chooses from, with equal chance.
    static constexpr int kPresetCount = 38;
    static const char* const kPresetLines[kPresetCount];

    TekiTouroku();

    UIButton* tourokuButton = nullptr;
    UIInputField* inputNameF = nullptr;
    UIText* nameText = nullptr;  // the name input's text (the field itself)
    UIInputField* inputF = nullptr;
    UIText* serihuText = nullptr;  // the line input's text (the field itself)
    Widget* nameFieldObject = nullptr;
    UIImage* decideBG = nullptr;
    UIText* decideNameText = nullptr;
    UIButton* omakaseButton = nullptr;
    UIButton* closeButton = nullptr;
    // What happened to the last press (refused input, sending, stored, failed and why).
    UIText* messageText = nullptr;

    // The button off, the name input or the fixed name, shown.
    void Init() override;
    void Update() override;
    void PressTourokuButton();
    void PressOmakaseButton();

    // The record of the current hero and save: level and stats (each capped at 999999999),
    // equipment with enhancement, accessories by slot (empty slots keep their negative
    // marker and enhancement 0), heroine, gold (capped), name and user id. `serihu` stays
    // unset; a registration fills it in.
    static TourokuHeroData MakeTourokuData();

    // A name or line as typed, trimmed (spaces, also the ideographic one, at both ends),
    // or why it cannot be sent: blank name, too long, a control or invisible format
    // character, a character other players' games cannot draw (IsNameCharacter), broken
    // text.
    struct Checked {
        std::string text;
        std::string error;   // empty: `text` can be sent
        bool blank = false;  // nothing but spaces (a blank line is allowed, a blank name not)
    };
    static Checked CheckName(std::string_view typed);
    static Checked CheckSerihu(std::string_view typed);

    // A registration sent and not answered yet (the panel may be closed meanwhile).
    static inline GameStatic<bool> s_sending{"TekiTouroku::s_sending", false};

private:
    void ShowFixedName(const std::string& name);
    void ShowMessage(const std::string& text);
    // The service's answer to a registration: on success the name, the id and this life's
    // registration are stored; `panel` (when still there) shows the outcome.
    static void Finish(TekiTouroku* panel, const std::string& name, const std::string& userId,
                       const BackendError& error);
};
