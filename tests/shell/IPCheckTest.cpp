/*
 * Runs IPCheck::CheckIP on a spawned object inside a started engine: an IPv4 address switches the
 * target on, an IPv6 one switches it off, and other text leaves it alone.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Platform.h"
#include "game/shell/IPCheck.h"

TEST(IPCheck, TheAddressKindShowsHidesOrLeavesTheTarget) {
    Engine::Start({});
    struct Case {
        const char* address;
        bool startActive;
        bool expected;
    };
    // The unparsable text is tried from both starting states, because one alone could not tell
    // leaving from setting.
    for (const Case& c : {Case{"192.168.1.5", false, true}, Case{"fe80::1", true, false},
                          Case{"not an address", false, false}, Case{"not an address", true, true}}) {
        auto* target = Engine::Spawn<GameObject>("shopButton");
        target->SetActive(c.startActive);
        Platform::SetNetworkAddress(c.address);
        IPCheck::CheckIP(*target);
        EXPECT_EQ(target->ActiveSelf(), c.expected) << c.address;
    }
    Platform::Reset();
    Engine::Shutdown();
}
