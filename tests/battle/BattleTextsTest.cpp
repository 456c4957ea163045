/*
 * Pins the exact wording, colour tags and line breaks of the battle messages, so any change of
 * text has to be made here too.
 */
#include <gtest/gtest.h>

#include "game/battle/BattleTexts.h"

namespace {

TEST(BattleTextsTest, VictoryAndDefeatMessages) {
    EXPECT_EQ(BattleTexts::Win(false, 160, 13, 208, 9),
              "战斗<color=orange>获胜</color>。\n经验值160获得，<color=orange>13Lv</"
              "color>提升了！！\n金钱<color=orange>208</color>获得!!\n剩余寿命<color=red>9</color>日。");
    // Zero level-ups still print their line, and gold beyond 32 bits is written out in full.
    EXPECT_EQ(
        BattleTexts::Win(false, 12, 0, 5000000000LL, 0),
        "战斗<color=orange>获胜</color>。\n经验值12获得，<color=orange>0Lv</"
        "color>提升了！！\n金钱<color=orange>5000000000</color>获得!!\n剩余寿命<color=red>0</color>日。");
    // With the first argument true, the experience and remaining-life lines drop out, whatever
    // values are passed for them.
    EXPECT_EQ(BattleTexts::Win(true, 0, 0, 300, 4),
              "战斗<color=orange>获胜</color>。\n金钱<color=orange>300</color>获得!!");
    EXPECT_EQ(BattleTexts::Lose(3), "战败了。\n剩余寿命<color=red>3</color>日。");
    EXPECT_EQ(BattleTexts::LoseTaisen(), "对战败北。");
}

TEST(BattleTextsTest, OpeningAndFleeMessages) {
    EXPECT_EQ(BattleTexts::EnemyAppears(12), "Lv.12的敌人出现了！！\n点击屏幕开始战斗。");
    EXPECT_EQ(BattleTexts::TaisenAppears(1200, "勇者"), "Lv.1200的\n「 勇者 」的对战!!\n点击屏幕开始战斗。");
    EXPECT_EQ(BattleTexts::Nigeru(99), "99G被敌人收走，得到了原谅。\n战斗次数减少1次。\n结束战斗。");
    EXPECT_EQ(BattleTexts::NigeruCost(0), "x 0");
    EXPECT_EQ(BattleTexts::Gekirare(), "超稀有!!!");
    EXPECT_EQ(BattleTexts::MapRare(), "有点稀有!");
}

}  // namespace
