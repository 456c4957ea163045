// The engine's mutable statics are registered (engine/RunStatic.h): a restart of the engine
// puts its run state back, the program's reset puts everything back, and no plain mutable
// static is left in engine/ to carry a value from one run into the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/MapTypeRegistry.h"
#include "engine/Platform.h"
#include "engine/RunStatic.h"
#include "engine/SceneManager.h"
#include "engine/Sprites.h"
#include "engine/Time.h"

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
    namespace fs = std::filesystem;
    const fs::path root = fs::path(VORLANE_SOURCE_DIR) / "engine";
    // A declaration: a type, a name, an optional array bound and initialiser, no parameter
    // list (template arguments are folded first, so `std::function<void()>` is a type).
    const std::string decl =
        R"(([A-Za-z_][\w:<>,\s\*&]*?)[\s\*&]+(\w+)\s*(\[[^\]]*\])?\s*(=.*|\{.*\})?;\s*(//.*)?$)";
    // Unindented lines are at namespace scope (the sources do not indent namespaces).
    const std::regex atNamespace("^(?:(?:static|inline|thread_local)\\s+)*" + decl);
    // Indented: static members and function-local statics.
    const std::regex staticInside(
        "^\\s+(?:(?:inline|thread_local)\\s+)*static\\s+(?:(?:inline|thread_local)\\s+)*" + decl);
    // A struct defined and given a variable at once: `} g_state;`.
    const std::regex afterStruct(R"(^\}\s*\w+\s*;)");
    const std::regex constant(R"(\b(const|constexpr|constinit)\b)");
    const std::regex notAVariable(
        R"(^\s*(return|using|struct|class|enum|friend|template|typedef|namespace|extern|public|private|protected|case|default|goto|delete|throw|if|else|for|while|do|switch)\b)");
    const std::regex templateArgs(R"(<[^<>;{}=]*>)");
    std::string offenders;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(e.path());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            std::string folded = line, before;
            do {
                before = folded;
                folded = std::regex_replace(folded, templateArgs, "<>");
            } while (folded != before);
            const std::string code = folded.substr(0, folded.find("//"));
            if (std::regex_search(code, constant) || std::regex_search(code, notAVariable)) continue;
            if (line.find("EngineStatic") != std::string::npos ||
                line.find("RegistryStatic") != std::string::npos ||
                line.find("RunStatic") != std::string::npos)
                continue;
            if (line.find("// process setting") != std::string::npos ||
                line.find("// stateless") != std::string::npos ||
                line.find("// owned by Start and Shutdown") != std::string::npos)
                continue;
            if (std::regex_match(folded, atNamespace) || std::regex_match(folded, staticInside) ||
                std::regex_search(folded, afterStruct))
                offenders += fs::relative(e.path(), root).generic_string() + ":" + std::to_string(n) + ": " +
                             line + "\n";
        }
    }
    EXPECT_TRUE(offenders.empty()) << "plain mutable statics (make them EngineStatic or RegistryStatic):\n"
                                   << offenders;
}

}  // namespace
