// The software canvas redraws only where a frame differs from the last one: every frame of
// a walk on a floor and of a fight must look exactly as the same frame drawn whole.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/Engine.h"
#include "game/battle/BattleEnemy.h"
#include "game/battle/BattlePanel.h"
#include "game/field/CharaStatus.h"
#include "game/shell/SaveData.h"
#include "tests/support/FieldGame.h"

namespace {

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class DrawnFrames : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlane-frames.XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // One frame drawn as the game draws it, against the same frame drawn whole.
    void FrameLooksAsDrawnWhole(FieldGame& game, const std::string& label) {
        game.Driver().Frames(1);
        Engine& e = Engine::Get();
        e.Render();
        ASSERT_TRUE(e.GetRenderer().CaptureFrame((dir / "kept.png").string()));
        e.GetRenderer().ForgetCanvas();
        ASSERT_TRUE(e.CaptureScreen((dir / "whole.png").string()));
        ASSERT_TRUE(ReadFile(dir / "kept.png") == ReadFile(dir / "whole.png")) << label;
    }
    std::filesystem::path dir;
};

TEST_F(DrawnFrames, AWalkAndAFightLookAsDrawnWhole) {
    FieldGame game(true);
    SaveData& save = game.Save();
    for (int& taken : save.goldObjectList) taken = 1;
    for (int& given : save.plusEndCountList) given = 1;
    game.Enter("Floor1");
    // Standing (the characters breathe), then walking: the whole field scrolls.
    for (int f = 0; f < 8; ++f) FrameLooksAsDrawnWhole(game, "standing, frame " + std::to_string(f));
    save.heroSaveData.battleLimit = 100.0f;
    Engine::Get().SetStick({0.3f, 1.0f});
    for (int f = 0; f < 20; ++f) FrameLooksAsDrawnWhole(game, "walking, frame " + std::to_string(f));

    // Into a battle and through its first blows: sprites, bars, numbers and effects move
    // over a still panel.
    Engine::Get().SetStick({});
    save.heroSaveData.battleLimit = 0.3f;
    game.Driver().Stick({1, 0}, 60);
    for (int f = 0; f < 60 && !game.Driver().IsActive("CommonCanvas/battlePanel/battleStartButton"); ++f)
        game.Driver().Frames(1);
    ASSERT_TRUE(game.Driver().IsActive("CommonCanvas/battlePanel/battleStartButton"));
    auto* panel = dynamic_cast<BattlePanel*>(game.Driver().Find("CommonCanvas/battlePanel"));
    ASSERT_NE(panel, nullptr);
    panel->bEnemy->status->statusList[0] = panel->bEnemy->status->nowHp = 1000000;
    for (int f = 0; f < 6; ++f) FrameLooksAsDrawnWhole(game, "waiting, frame " + std::to_string(f));
    ASSERT_TRUE(game.Driver().Tap("CommonCanvas/battlePanel/battleStartButton"));
    for (int f = 0; f < 60; ++f) FrameLooksAsDrawnWhole(game, "fighting, frame " + std::to_string(f));
}

}  // namespace
