/*
 * Shows a tutorial once, then hides its band for good through a flag in the save. Most bands open
 * when the hero enters the trigger; the one numbered kMoveTutorial also opens by itself after
 * arrival. Both ways end in Show, which opens the panel, sets the flag and switches the band off.
 */
#include "game/field/TutorialLine.h"

#include "engine/MapTypeRegistry.h"
#include "game/field/FieldBodies.h"
#include "game/field/FieldShell.h"
#include "game/field/TutorialPanel.h"
#include "game/shell/SaveData.h"

TutorialLine::TutorialLine(const MapObjectData& data)
    : GameObject(data.name.empty() ? "TutorialLine" : data.name),
      tutorialNum(data.GetInt("tutorialNum")),
      discString(data.GetString("discString")),
      engString(data.GetStringOr("engString", "")),
      chuString(data.GetStringOr("chuString", "")),
      kanString(data.GetStringOr("kanString", "")),
      size(FieldBodies::SizeOr(data, {1, 1})) {
    // The map's number is checked against the list of a default-built SaveData, so a wrong one is
    // reported when the object is built.
    if (tutorialNum < 0 || tutorialNum >= static_cast<int>(SaveData().tutorialBoolInt.size()))
        data.Fail("property tutorialNum is outside the tutorial list");
    SetLocalPosition(data.position);
}

void TutorialLine::Awake() {
    if (BodyCount() == 0) FieldBodies::AddTrigger(*this, size);
    const std::vector<int>& seen = SaveData::Instance().tutorialBoolInt;
    // The loaded list may differ in length from a default one, hence the second bounds check; a
    // missing entry counts as not seen.
    if (tutorialNum < static_cast<int>(seen.size()) && seen[tutorialNum] != 0) SetActive(false);
}

void TutorialLine::Start() {
    if (tutorialNum != kMoveTutorial) return;
    // Waits for whatever opened with the map (a talk, a notice) to close first.
    Every(kArrivalDelay, 0.5f, [this] {
        const std::vector<int>& seen = SaveData::Instance().tutorialBoolInt;
        if (tutorialNum < static_cast<int>(seen.size()) && seen[tutorialNum] != 0) {
            SetActive(false);  // seen meanwhile (another copy of the band, a restored save)
            return;
        }
        // Returning leaves the task running, so it tries again half a second later.
        if (!ActiveInHierarchy() || FieldShell::IsSomeThingPanelOpen()) return;
        // The repeating task has to end here, or it would go on polling after the panel was
        // opened.
        CancelAllTasks();
        Show();
    });
}

void TutorialLine::OnTriggerEnter(GameObject& other) {
    // A band that is already switched off must not open its tutorial again.
    if (!other.CompareTag("Hero") || !ActiveInHierarchy()) return;
    Show();
}

void TutorialLine::Show() {
    TutorialPanel::Open(tutorialNum, discString);
    SaveData& save = SaveData::Instance();
    if (tutorialNum < static_cast<int>(save.tutorialBoolInt.size())) save.tutorialBoolInt[tutorialNum] = 1;
    // Saved as soon as the panel opens, so the tutorial counts as seen even if the game ends
    // before it is closed.
    save.Save();
    SetActive(false);
}
