#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The chain of floors as the shipped maps lay it out, reduced to what a life's balance
// depends on: each floor's encounter lines, its bosses, the gate on its entrance, the
// characters and pickups met on the way, and how far the hero walks through it.
namespace Sim {

struct Line {
    int level = 1;
    int minRow = 0;  // the two consecutive enemy rows the line draws from
    int maxRow = 0;
    float rareRate = -1.0f;
    int rareEnemyNum = 0;
};

struct Girl {
    int number = 0;  // heroine row
    int minDays = 0;
    int maxDays = 0;
};

struct Yomei {
    int index = 0;  // entry of plusEndCountList
    float rate = 100.0f;
};

struct Pickup {
    enum class Kind { Gold, Crystal, OneDrop } kind = Kind::Gold;
    int index = 0;
    int amount = 0;
};

struct Floor {
    std::string name;
    std::vector<Line> lines;  // in the order the hero walks through them
    int mapRareNumber = 0;
    float mapRareRate = 0.0f;
    std::vector<int> bosses;  // boss rows blocking the way down
    int gateLevel = 0;        // best level ever needed to enter (0: open)
    float walkLength = 0.0f;  // world units from the arrival point to the way down
    std::vector<Girl> girls;
    std::vector<Yomei> yomei;
    std::vector<Pickup> pickups;
    std::vector<int> tutorials;  // tutorial line numbers
};

struct Chain {
    std::vector<Floor> main;    // from the town's way down
    std::vector<Floor> hidden;  // from the town's hidden entrance
    std::vector<std::string> errors;
};

// An exit that the maps do not have yet (a link the level designer still has to place):
// from the scene `from` to start point `point` of `to`, gated when `checkLevel` > 0.
struct Link {
    std::string from;
    std::string to;
    int point = 0;
    int checkLevel = 0;
};

// Reads every map of `mapsDir` and follows the exits: the main chain from `entry`, the
// hidden side from `hiddenEntry` (either may be empty or missing: that part stays empty
// and an error says why). From each floor the way down is its exit to a scene not yet
// visited other than the town and heaven.
// `links` add exits the maps lack. With `entry` empty the main chain starts at the town's
// way down, and with `hiddenEntry` empty the hidden side at the town's hidden entrance.
Chain LoadChain(const std::filesystem::path& mapsDir, const std::string& entry,
                const std::string& hiddenEntry, const std::vector<Link>& links = {});

// The faults of the maps' links that only show when a player walks them: an exit to a
// scene that has no map, an exit to a start point number that its scene does not list, a
// listed start point that is not on the map. One message per fault, naming map and object.
std::vector<std::string> CheckExits(const std::filesystem::path& mapsDir);

}  // namespace Sim
