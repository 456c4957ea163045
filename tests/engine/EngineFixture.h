/*
 * Brings the engine up before a test and down after it. SetUp points Paths at a temporary folder
 * before Engine::Start, and TearDown stops the engine before it removes that folder.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/MapTypeRegistry.h"
#include "engine/Paths.h"
#include "engine/SceneManager.h"
#include "engine/sdl/SdlBackends.h"

// A fresh engine world (null renderer and audio, Box2D physics) with a resource root of
// its own, for every test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-engine.XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so pattern has to be a writable
        // string.
        root = mkdtemp(pattern.data());
        std::filesystem::create_directories(root / "maps");
        Paths::SetAssetRoots({root});
        // The registry is static, so types registered by one test would otherwise still be there
        // in the next.
        MapTypeRegistry::Clear();
        Engine::Backends b;
        b.physics = SdlBackends::MakeBox2dPhysics();
        Engine::Start(std::move(b));
    }
    void TearDown() override {
        Engine::Shutdown();
        MapTypeRegistry::Clear();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(1.0f / 30.0f);
    }
    void WriteMap(const std::string& name, const std::string& json) {
        std::ofstream(root / "maps" / (name + ".json")) << json;
    }

    std::filesystem::path root;
};
