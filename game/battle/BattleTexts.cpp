/*
 * Builds the battle's message strings from plain values and keeps no state. Some texts pass four
 * alternatives to SetLanguage, in a fixed order with Chinese first, English second and Korean
 * last; the others are a single Chinese string whatever the language.
 */
#include "game/battle/BattleTexts.h"

#include "game/shell/LocalizeTextBox.h"

namespace BattleTexts {

std::string EnemyAppears(int nowEnemyLevel) {
    return "Lv." + std::to_string(nowEnemyLevel) + "的敌人出现了！！\n点击屏幕开始战斗。";
}

std::string BossAppears() {
    return "强敌出现！！！\n点击屏幕开始战斗。";
}

std::string TaisenAppears(int level, const std::string& heroName) {
    return "Lv." + std::to_string(level) + "的\n「 " + heroName + " 」的对战!!\n点击屏幕开始战斗。";
}

std::string Gekirare() {
    return LocalizeTextBox::SetLanguage({"超稀有!!!", "ExRare!", "ExRare!", "ExRare!"});
}

std::string MapRare() {
    return LocalizeTextBox::SetLanguage({"有点稀有!", "Rare!", "Rare!", "Rare!"});
}

std::string NigeruCost(std::int64_t cost) {
    return "x " + std::to_string(cost);
}

std::string Nigeru(std::int64_t cost) {
    return std::to_string(cost) + "G被敌人收走，得到了原谅。\n战斗次数减少1次。\n结束战斗。";
}

std::string NigeruTaisen() {
    return "放弃对战！！";
}

// Each alternative starts with a line break, so callers append it directly to the text before it.
std::string DaysLine(int daysLeft) {
    const std::string d = std::to_string(daysLeft);
    return LocalizeTextBox::SetLanguage({
        "\n剩余寿命<color=red>" + d + "</color>日。",
        "\n Remaining life expectancy<color=red>" + d + "</color> Day.",
        "\n 剩余寿命<color=red>" + d + "</color> 日期",
        "\n 남은 수명<color=red>" + d + "</color> 날짜",
    });
}

// A normal win has four lines: the result, experience with levels gained, gold, and days left. A
// versus win has only the result and the gold, so exp, levelsGained and daysLeft are ignored
// there.
std::string Win(bool isTaisen, std::int64_t exp, int levelsGained, std::int64_t gold, int daysLeft) {
    std::string text = "战斗<color=orange>获胜</color>。";
    if (!isTaisen) {
        const std::string e = std::to_string(exp);
        const std::string g = std::to_string(levelsGained);
        // One English line serves the second to fourth languages.
        const std::string other = "\nExp +" + e + " <color=orange>" + g + "Lv</color>UP!!";
        text += LocalizeTextBox::SetLanguage(
            {"\n经验值" + e + "获得，<color=orange>" + g + "Lv</color>提升了！！", other, other, other});
    }
    text += "\n金钱<color=orange>" + std::to_string(gold) + "</color>获得!!";
    if (!isTaisen) text += DaysLine(daysLeft);
    return text;
}

std::string Lose(int daysLeft) {
    return LocalizeTextBox::SetLanguage({"战败了。", "Lose...", "败", "패배"}) + DaysLine(daysLeft);
}

// Has no days line, just as a versus win has none.
std::string LoseTaisen() {
    return LocalizeTextBox::SetLanguage(
        {"对战败北。", "We lost the match.", "我们输掉了比赛。", "대전에 패배했다."});
}

}  // namespace BattleTexts
