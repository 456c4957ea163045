#pragma once

#include <cstdint>
#include <string>

// The battle panel's messages. \n is a line break; <color=...> is the text widget's colour
// markup. Where a text exists in several languages the game shows the first.
namespace BattleTexts {

std::string EnemyAppears(int nowEnemyLevel);  // a normal battle opens
std::string BossAppears();                    // a boss battle opens
std::string TaisenAppears(int level, const std::string& heroName);
std::string Gekirare();                     // rarity tag of a very rare enemy
std::string MapRare();                      // rarity tag of the floor's rare enemy
std::string NigeruCost(std::int64_t cost);  // "x " and the cost
std::string Nigeru(std::int64_t cost);      // fled a normal battle
std::string NigeruTaisen();                 // gave up a versus fight

// Victory: header, experience line (not in a versus fight), gold line, days line (not in
// a versus fight). `levelsGained` is shown even when 0.
std::string Win(bool isTaisen, std::int64_t exp, int levelsGained, std::int64_t gold, int daysLeft);
std::string Lose(int daysLeft);
std::string LoseTaisen();
std::string DaysLine(int daysLeft);

}  // namespace BattleTexts
