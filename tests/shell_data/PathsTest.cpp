/*
 * Tests the search for resource files through an ordered list of roots and the choice of the data
 * folder. Both use real temporary folders, and both change process-wide state that is put back at
 * the end of the test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/Paths.h"
#include "tests/shell_data/TempDir.h"

namespace {

void Touch(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    // The file holds its own name as content, but the tests use only its presence and its path.
    std::ofstream(file) << file.filename().string();
}

TEST(Paths, ResourcesComeFromTheFirstRootThatHasThem) {
    TempDir overrides, shipped, generated;
    Touch(shipped.path() / "Table" / "talvek - buki_table.csv");
    Touch(overrides.path() / "Table" / "talvek - buki_table.csv");
    Touch(generated.path() / "Hero" / "0.png");
    Touch(shipped.path() / "hatena.png");
    // The order decides: the table lies in the first two roots, and the copy in overrides must
    // win.
    Paths::SetAssetRoots({overrides.path(), shipped.path(), generated.path()});

    EXPECT_EQ(Paths::FindResource("Table/talvek - buki_table", ".csv"),
              overrides.path() / "Table" / "talvek - buki_table.csv");
    EXPECT_EQ(Paths::FindResource("Hero/0", ".png"), generated.path() / "Hero" / "0.png");
    // ".." is accepted as long as the result stays inside a root; the two lookups at the end try
    // to get out, by ".." and by an absolute path.
    EXPECT_EQ(Paths::FindResource("maps/../hatena.png"), shipped.path() / "hatena.png");
    EXPECT_FALSE(Paths::FindResource("Hero/1", ".png"));
    EXPECT_FALSE(Paths::FindResource("Hero", ""));  // a folder is not a resource file
    // A resource path never leaves the roots.
    EXPECT_FALSE(Paths::FindResource("../" + shipped.path().filename().string() + "/hatena", ".png"));
    EXPECT_FALSE(Paths::FindResource((shipped.path() / "hatena").string(), ".png"));
    Paths::SetAssetRoots({});
}

TEST(Paths, DataFolderDefaultsToTheUsersShareFolderAndIsCreated) {
    TempDir home;
    const char* oldXdg = getenv("XDG_DATA_HOME");
    // The value is copied because setenv may make the pointer returned by getenv invalid.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", (home.path() / "xdg").c_str(), 1);
    // An empty path asks for the default, which follows XDG_DATA_HOME; the variable has to be set
    // first.
    Paths::SetDataDir({});
    EXPECT_EQ(Paths::DataDir(), home.path() / "xdg" / "vorlane");
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "xdg" / "vorlane"));
    Paths::SetDataDir(home.path() / "given");
    EXPECT_EQ(Paths::DataDir(), home.path() / "given");
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "given"));
    Paths::SetDataDir({});
    // An unset variable and an empty one differ, so the pointer decides here and not the saved
    // text.
    if (oldXdg) {
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
