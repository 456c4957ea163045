/*
 * Tests how CSV text becomes typed rows, and then checks the shipped tables against each other and
 * against the save. The header names the columns, and cells are converted by the type of the field
 * they fill. Two kinds of fault are kept apart: a line with the wrong number of cells is skipped
 * with a warning, while a bad header or number fails the whole load. Warnings are read both from
 * the load result and from the captured log.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "game/shell/AkuseMasterTable.h"
#include "game/shell/BossMasterTable.h"
#include "game/shell/BouguMasterTable.h"
#include "game/shell/BukiMasterTable.h"
#include "game/shell/EnemyMasterTable.h"
#include "game/shell/GirlMasterTable.h"

namespace {

// The log capture and the quiet flag are global, and the capture holds this fixture's pointer.
// TearDown has to remove it before the fixture is destroyed, or later log lines would write into a
// dead object.
class MasterTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::SetCapture([this](Log::Level level, std::string_view m) {
            if (level == Log::Level::Warn) warnings.emplace_back(m);
        });
    }
    void TearDown() override {
        Log::SetCapture({});
        Log::SetQuiet(false);
    }
    std::vector<std::string> warnings;
};

const char kSoubiHeader[] = "Name_ja,StarRate,SortIndex,Status";

TEST_F(MasterTableTest, LineEndsAndBlankLinesDoNotChangeTheRecords) {
    const std::string lf = std::string(kSoubiHeader) + "\n木剑,1,0,5\n铜剑,2,1,9";
    // The same two records with Windows line ends, a blank line between them and another at the
    // end. A carriage return left in place would spoil the last cell of a line.
    const std::string crlf = std::string(kSoubiHeader) + "\r\n木剑,1,0,5\r\n\r\n铜剑,2,1,9\r\n\r\n";
    for (const std::string& text : {lf, crlf}) {
        BukiMasterTable table;
        const MasterLoadResult r = table.LoadText(text, "weapons");
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(table.All().size(), 2u);
        EXPECT_EQ(r.rows, 2);
        EXPECT_EQ(table.All()[0].Name_ja, "木剑");
        EXPECT_EQ(table.All()[1].Name_ja, "铜剑");
        EXPECT_EQ(table.All()[1].StarRate, 2);
        EXPECT_EQ(table.All()[1].Status, 9);
        EXPECT_EQ(table.All()[1].Value, 0);  // not in the header: the default
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(MasterTableTest, LineWithWrongCellCountIsSkippedWithAWarning) {
    BukiMasterTable table;
    // The header has four columns. B has three cells and D has five, so both lines are dropped,
    // while A and C load.
    const MasterLoadResult r =
        table.LoadText(std::string(kSoubiHeader) + "\nA,1,0,1\nB,1,1\nC,1,2,3\nD,1,3,4,5", "weapons");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(table.All().size(), 2u);
    EXPECT_EQ(table.All()[1].Name_ja, "C");  // shifted up into row 1
    // The warning quotes the whole line, so it can be found in the table, and the result must
    // carry the same texts in the same order as the log.
    EXPECT_EQ(warnings, (std::vector<std::string>{"can't load: B,1,1", "can't load: D,1,3,4,5"}));
    EXPECT_EQ(r.warnings, warnings);
}

TEST_F(MasterTableTest, CellsConvertByPropertyType) {
    BossMasterTable bosses;
    MasterLoadResult r =
        bosses.LoadText("Hp,Atk,ImageString,PlusCount,DropRate\n1.5, 2,  7, +3 ,-0.25\n", "bosses");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(bosses.All().size(), 1u);
    const BossMaster& b = bosses.All()[0];
    // Number cells may have blanks around them and a leading plus sign: " 2" reads as 2 and " +3 "
    // as 3. Text cells are taken exactly as written.
    EXPECT_EQ(b.Hp, 1.5f);
    EXPECT_EQ(b.Atk, 2.0f);
    EXPECT_EQ(b.ImageString, "  7");  // a text keeps its blanks
    EXPECT_EQ(b.PlusCount, 3);
    EXPECT_EQ(b.DropRate, -0.25f);  // inherited from the enemy record

    GirlMasterTable girls;
    r = girls.LoadText("Name_ja,Amount\n 艾莉丝,-12\n", "girls");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(girls.All()[0].Name_ja, " 艾莉丝");
    EXPECT_EQ(girls.All()[0].Amount, -12);
}

TEST_F(MasterTableTest, FaultyTableDataFailsTheLoadWithWhereAndWhat) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"StarRate,Colour\n1,red", "weapons: line 1, column 2: unknown column name \"Colour\""},
        {"starRate\n1", "weapons: line 1, column 1: unknown column name \"starRate\""},  // case matters
        {"StarRate,Value,StarRate\n1,2,3",
         "weapons: line 1, column 3: duplicate column name \"StarRate\" (already column 1)"},
        {"\n\nName_ja,Value\nA,1\nB,12x",
         "weapons: line 5, column 2 (Value): expected an integer, found \"12x\""},
        {"Name_ja,Value\nA,", "weapons: line 2, column 2 (Value): expected an integer, found \"\""},
        {"Name_ja,Value\nA,1.5", "weapons: line 2, column 2 (Value): expected an integer, found \"1.5\""},
        {"Name_ja,Value\nA,99999999999",
         "weapons: line 2, column 2 (Value): expected an integer, found \"99999999999\""},
    };
    for (const Case& c : cases) {
        BukiMasterTable table;
        const MasterLoadResult r = table.LoadText(c.text, "weapons");
        EXPECT_FALSE(r.ok) << c.text;
        // Only the beginning is compared, which lets a message go on after the expected part, for
        // example with more help on an unknown column.
        EXPECT_EQ(r.error.substr(0, std::string(c.error).size()), c.error) << r.error;
        // A failed load leaves no half-filled table: in the fourth case row A was good, yet it
        // must not remain.
        EXPECT_TRUE(table.All().empty());
    }
    EnemyMasterTable enemies;
    const MasterLoadResult r = enemies.LoadText("ImageString,DropRate\n0,0\n1,5.x", "enemies");
    EXPECT_FALSE(r.ok);
    // A decimal cell is held to the same rule: the leading "5." is not accepted while an "x"
    // follows it.
    EXPECT_EQ(r.error, "enemies: line 3, column 2 (DropRate): expected a decimal number, found \"5.x\"");
}

TEST_F(MasterTableTest, MissingTableResourceIsAnError) {
    // The only root does not exist, so Load has nothing to find. The roots are global and are put
    // back to empty at the end for the tests that follow.
    Paths::SetAssetRoots({VORLANE_BINARY_DIR "/no-such-folder"});
    BukiMasterTable table;
    const MasterLoadResult r = table.Load();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("Table/talvek - buki_table"), std::string::npos) << r.error;
    Paths::SetAssetRoots({});
}

// The shipped tables load cleanly and fit the save's lists and the boot's repairs.
TEST_F(MasterTableTest, ShippedTablesLoadAndFitTheSave) {
    // Loading needs the shipped asset folder as root; the tables keep their rows after the roots
    // are cleared again below.
    Paths::SetAssetRoots({VORLANE_SOURCE_ASSETS});
    BukiMasterTable buki;
    BouguMasterTable bougu;
    EnemyMasterTable enemies;
    AkuseMasterTable akuse;
    GirlMasterTable girls;
    BossMasterTable bosses;
    for (const MasterLoadResult& r :
         {buki.Load(), bougu.Load(), enemies.Load(), akuse.Load(), girls.Load(), bosses.Load()}) {
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(r.warnings.empty());
    }
    Paths::SetAssetRoots({});
    EXPECT_TRUE(warnings.empty());

    // The save keeps 100 entries for each of these lists, so a longer table would have rows that
    // cannot be owned. SortIndex has to equal the row number, which also catches a skipped line,
    // since that would shift the rows after it.
    auto checkSoubi = [](const std::vector<SoubiMaster>& rows) {
        EXPECT_LE(rows.size(), 100u);
        std::set<int> rates;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rates.insert(rows[i].StarRate);
            EXPECT_EQ(rows[i].SortIndex, static_cast<int>(i));
            EXPECT_FALSE(rows[i].Name_ja.empty());
        }
        // Comparing whole sets checks two things at once: no rate lies outside 1 to 5, and each of
        // the five occurs at least once.
        EXPECT_EQ(rates, (std::set<int>{1, 2, 3, 4, 5}));
    };
    checkSoubi(buki.All());
    checkSoubi(bougu.All());

    // The boot's merge works on akuse entries 62 and 63, so the table needs at least 64 rows for
    // both to exist.
    EXPECT_GE(akuse.All().size(), 64u);
    EXPECT_LE(akuse.All().size(), 100u);
    std::set<int> akuseRates;
    for (std::size_t i = 0; i < akuse.All().size(); ++i) {
        akuseRates.insert(akuse.All()[i].StarRate);
        EXPECT_EQ(akuse.All()[i].SortIndex, static_cast<int>(i));
    }
    EXPECT_EQ(akuseRates, (std::set<int>{1, 2, 3, 4, 5}));

    EXPECT_GE(girls.All().size(), 16u);
    EXPECT_LE(girls.All().size(), 100u);
    for (std::size_t i = 0; i < girls.All().size(); ++i)
        EXPECT_EQ(girls.All()[i].ImageString, "face" + std::to_string(i));

    ASSERT_FALSE(enemies.All().empty());
    for (std::size_t i = 0; i < enemies.All().size(); ++i) {
        const EnemyMaster& e = enemies.All()[i];
        EXPECT_EQ(e.ImageString, std::to_string(i));
        // DropSyurui chooses the table that DropNumber indexes: 0 for buki, 1 for bougu, and other
        // values for akuse. A negative DropNumber becomes a huge unsigned value in the cast below
        // and fails the comparison as well.
        const std::size_t dropRows = e.DropSyurui == 0   ? buki.All().size()
                                     : e.DropSyurui == 1 ? bougu.All().size()
                                                         : akuse.All().size();
        EXPECT_LT(static_cast<std::size_t>(e.DropNumber), dropRows) << "enemy " << i;
    }
    EXPECT_GE(bosses.All().size(), 30u);
    for (std::size_t i = 0; i < bosses.All().size(); ++i) {
        // The image name is the row number, so inserting or removing a row in the middle shifts
        // the names and fails here.
        EXPECT_EQ(bosses.All()[i].ImageString, std::to_string(i));
        EXPECT_GT(bosses.All()[i].Hp, 0.0f);
    }
}

}  // namespace
