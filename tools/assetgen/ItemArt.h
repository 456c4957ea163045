// What each item picture shows: the rows of assets/art/items.txt (folder, number, kind,
// look, tier). The generator draws "Buki/<n>", "Bougu/<n>" and "Akuse/<n>" from them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

enum class ItemFolder { Buki, Bougu, Akuse };

struct ItemArt {
    ItemFolder folder = ItemFolder::Buki;
    int number = 0;
    std::string kind;  // "sword", "mail", "ring", ...
    std::string look;  // a material for weapons and armour, an effect for accessories
    int tier = 1;      // 1 plain .. 5 splendid
};

const char* FolderName(ItemFolder folder);
// The kinds a folder's pictures can have, and the looks.
const std::vector<std::string>& ItemKinds(ItemFolder folder);
const std::vector<std::string>& ItemLooks(ItemFolder folder);

// Reads the table; a mistake (an unknown folder, kind or look, a tier outside 1-5, a
// number outside the pictures made, a number listed twice) names the file and line.
std::vector<ItemArt> ReadItemArt(const std::filesystem::path& file);

// The picture a number without a row gets: kinds in turn, plainer for low numbers.
ItemArt DefaultItemArt(ItemFolder folder, int number);

// The 32 x 32 picture of an item.
class Canvas;
Canvas DrawItemPicture(const ItemArt& art);

}  // namespace assetgen
