// The tileset themes of assets/art/tiles.txt (town, the dungeon depths, the hidden side,
// heaven): their colours and obstacle. The tilesets and the battle backdrops are drawn
// from the same rows, so a floor and its battles share one palette.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

enum class Obstacle { Tree, Stalagmite, Crystal, Lava, Cloud, Mirror };

struct Theme {
    std::string name;
    std::uint32_t floor, floorDetail, path, wall, wallTop, accent, water;
    Obstacle obstacle;
};

std::vector<Theme> ReadThemes(const std::filesystem::path& file);

}  // namespace assetgen
