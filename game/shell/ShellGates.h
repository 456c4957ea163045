#pragma once

#include <string>

#include "game/shell/Gate.h"

class GameObject;

// What the shell's canvas asks of the field: the hero, the stick and the tutorial panels.
class FieldGate : public Gate<FieldGate> {
public:
    static constexpr const char* kGateName = "FieldGate";
    // Stops the hero where it stands (TouchPoint.DefaultNextPoint).
    virtual void StopHero() = 0;
    // Recentres the on-screen stick (Joystick.OnEndPress).
    virtual void RecentreStick() = 0;
    // The hero's sprite object (the map view scales it), or nullptr.
    virtual GameObject* HeroSprite() = 0;
    virtual void OpenTutorial(int num, const std::string& disc) = 0;  // TutorialPanel.TutorialInit
    virtual void OpenTutorialNPC(const std::string& s) = 0;           // TutorialNPCPanel.PanelInit
};

// What the shell asks of the publisher services: the title's start-up and sharing.
class PublisherGate : public Gate<PublisherGate> {
public:
    static constexpr const char* kGateName = "PublisherGate";
    // The title screen has started (the start-up of the publisher services).
    virtual void OnTitleStart() = 0;
    // Shares the results of a life (SocialCI.share).
    virtual void Share() = 0;
};

// The debug build's test buttons for the online service.
class OnlineGate : public Gate<OnlineGate> {
public:
    static constexpr const char* kGateName = "OnlineGate";
    virtual void TestRanking() = 0;
    virtual void TestTekiTouroku() = 0;
};
