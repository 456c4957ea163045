#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the game's files live: the user's data folder (settings store, screenshots, the
// embedded backend) and the resource roots (maps, tables, pictures, sounds).
namespace Paths {

// The data folder: the override when one is set (--data-dir), otherwise
// $XDG_DATA_HOME/vorlane/ or ~/.local/share/vorlane/. Created when missing.
std::filesystem::path DataDir();
void SetDataDir(const std::filesystem::path& dir);  // empty: back to the default

// Resource roots, searched in order: the designer's override folder (--assets), then the
// shipped roots (see ShippedRoots).
void SetAssetRoots(std::vector<std::filesystem::path> roots);
const std::vector<std::filesystem::path>& AssetRoots();

// The folder of the running executable, without symbolic links; empty when the system
// does not tell.
std::filesystem::path ExecutableDir();

// Where the shipped resources are. An installed game keeps them all in one folder at
// `installed`, a path relative to the executable's folder ("../share/vorlane"); when that
// folder exists, it is the only shipped root, so an installed copy never reads a build
// tree. Otherwise the executable runs from its build folder and `buildRoots`
// (the committed assets/ and the generated folder of that build) are the roots.
std::vector<std::filesystem::path> ShippedRoots(const std::filesystem::path& installed,
                                                std::vector<std::filesystem::path> buildRoots);

// The file of the resource path `resource` with `extension` (".csv", ".png", ...) in the
// first root that has it. A resource path is relative; one that is absolute or climbs out
// of the roots ("../x") is not found.
std::optional<std::filesystem::path> FindResource(std::string_view resource, std::string_view extension = {});

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& file);

// Moves a file that cannot be used aside, next to it: renamed to "<name>.unreadable.N"
// (the first N not in use). The new path, or nullopt when it could not be renamed.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file);

// Creates a new file in `dir` named "<stem>-<random>.<ext>" and writes `bytes` to it. The
// name is unpredictable and the file is made with O_CREAT | O_EXCL | O_NOFOLLOW (mode 0644
// less the umask), so nothing planted in the folder (a file, a symbolic link) is ever
// opened or followed: a taken name is passed over. The path, or nullopt with *error set.
std::optional<std::filesystem::path> CreateNewFile(const std::filesystem::path& dir, std::string_view stem,
                                                   std::string_view extension, std::string_view bytes,
                                                   std::string* error = nullptr);

}  // namespace Paths
