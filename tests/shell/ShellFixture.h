#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameDriver.h"
#include "engine/Engine.h"
#include "engine/NullAudio.h"
#include "game/shell/CommonCanvas.h"
#include "game/shell/SaveData.h"
#include "game/shell/SoundManager.h"

// Writes a silent 16-bit mono WAV of `seconds` (22 050 Hz).
inline void WriteWav(const std::filesystem::path& file, float seconds) {
    std::filesystem::create_directories(file.parent_path());
    const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds),
                        bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    const std::string zeros(bytes, '\0');
    out.write(zeros.data(), bytes);
}

// The real game booted headless: the title, then `Boot()` taps start and runs until the
// boot scene has routed. Sounds come from a fixture root of one-second clips, so which
// channel plays is known.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-shell.XXXXXX").string();
        overrides = mkdtemp(pattern.data());
        for (int i = 0; i < SoundManager::kMusicCount; ++i)
            WriteWav(overrides / "Sound/bgm" / (std::to_string(i) + ".wav"), 30.0f);
        for (int i = 0; i < SoundManager::kEffectCount; ++i)
            WriteWav(overrides / "Sound/se" / (std::to_string(i) + ".wav"), 1.0f);
    }
    void TearDown() override {
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(overrides, ec);
    }
    GameDriver& Start() {
        GameDriver::Options o;
        o.assetsDir = overrides.string();
        o.seed = 1;
        game = std::make_unique<GameDriver>(o);
        EXPECT_TRUE(game->Ok()) << game->Error();
        return *game;
    }
    // Title -> "Load" -> the routed scene.
    void Boot() {
        if (!game) Start();
        ASSERT_TRUE(game->Tap("TitleCanvas/startButton"));
        game->Frames(6);
    }
    NullAudio& Audio() { return dynamic_cast<NullAudio&>(game->Audio()); }
    CommonCanvas& Canvas() { return *CommonCanvas::s_CommonCanvas; }
    // How many effect channels are playing effect `n`.
    int ChannelsPlaying(int n) {
        int count = 0;
        for (int ch = 0; ch < SoundManager::kEffectChannels; ++ch) {
            if (SoundManager::Instance()->EffectOnChannel(ch) == n) ++count;
        }
        return count;
    }
    void LetSoundsEnd() { game->Frames(31); }

    std::filesystem::path overrides;
    std::unique_ptr<GameDriver> game;
};
