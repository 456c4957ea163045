// The engine's mutable statics are registered (engine/RunStatic.h): a restart of the engine
// puts its run state back, the program's reset puts everything back, and no plain mutable
// static is left in engine/ to carry a value from one run into the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/MapTypeRegistry.h"
#include "engine/Platform.h"
#include "engine/RunStatic.h"
#include "engine/SceneManager.h"
#include "engine/Sprites.h"
#include "engine/Time.h"
#include "tests/support/PlainStatics.h"

namespace {

TEST(EngineStatics, ARestartPutsTheRunBackAndTheProgramResetPutsEverythingBack) {
    Engine::Start({});
    // Touched once, so that every static made on first use exists.
    Camera::Main().position = {3, 4};
    (void)Sprites::Load("no/such/picture");
    SceneManager::RegisterScene("kept", [] {});
    MapTypeRegistry::Register("Kept", [](const MapObjectData&) { return std::unique_ptr<GameObject>(); });
    Platform::SetNetworkAddress("192.0.2.1");
    Engine::Get().Frame(1.0f / 30.0f);

    std::string engineNames, programNames;
    for (const RunStatics::Entry& e : RunStatics::All()) {
        (e.owner == RunStatics::Owner::Engine ? engineNames : programNames) += std::string(e.name) + " ";
        if (e.disturb) e.disturb(e.self);
    }
    for (const char* name : {"Time::s_frame", "Camera::main", "Engine::input", "Sprites::missing"})
        EXPECT_NE(engineNames.find(std::string(name) + " "), std::string::npos) << name;
    for (const char* name : {"MapTypeRegistry::table", "Platform::address"})
        EXPECT_NE(programNames.find(std::string(name) + " "), std::string::npos) << name;

    // A restart resets the engine's run and keeps what the program registered.
    Engine::Start({});
    for (const RunStatics::Entry& e : RunStatics::All()) {
        if (e.owner == RunStatics::Owner::Engine) {
            EXPECT_TRUE(e.atInitial(e.self)) << e.name << " outlived the restart";
        } else if (e.disturb) {
            EXPECT_FALSE(e.atInitial(e.self)) << e.name << " was reset by a restart of the engine";
        }
    }
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_NE(MapTypeRegistry::Find("Kept"), nullptr);

    RunStatics::ResetAll();
    for (const RunStatics::Entry& e : RunStatics::All())
        EXPECT_TRUE(e.atInitial(e.self)) << e.name << " kept its value across the reset";
    EXPECT_EQ(MapTypeRegistry::Find("Kept"), nullptr);
    Engine::Shutdown();
}

// A mutable static written as a plain one (a member, a function-local one, a variable at
// namespace scope) is state that no reset reaches. Constants, registered statics and the
// few that are no run's state (and say why in their comment) are not.
TEST(EngineStatics, NoPlainMutableStaticInTheEngine) {
    // The running engine itself is made by Engine::Start and dropped by Engine::Shutdown; the
    // open window's renderer lives exactly as long as the window's loop.
    const std::string offenders =
        PlainMutableStatics(std::filesystem::path(VORLANE_SOURCE_DIR) / "engine",
                            {"// owned by Start and Shutdown", "// owned by the window loop"});
    EXPECT_TRUE(offenders.empty()) << "plain mutable statics (make them EngineStatic or RegistryStatic):\n"
                                   << offenders;
}

}  // namespace
