/*
 * Builds the two class definitions the service checks its input against, and converts whole-number
 * lists to and from their stored text. The small helpers fill in the parts of a FieldDef that
 * belong to each type, and each class is built once, on first use, then shared by reference. A
 * field's position in its class serves as its index, so the order of the entries matters as much
 * as their contents.
 */
#include "backend/BackendSchema.h"

#include <charconv>

namespace backend {
namespace {

FieldDef Int(const char* name, const char* column, IntRange range, bool indexed = false) {
    return {name, column, FieldType::Int, 0, 0, indexed, range};
}

FieldDef IntList(const char* name, const char* column, int size, IntRange range) {
    return {name, column, FieldType::IntList, 0, size, false, range};
}

FieldDef Text(const char* name, const char* column, int maxChars, bool indexed = false) {
    return {name, column, FieldType::Text, maxChars, 0, indexed};
}

// Both classes end with these fields, so an edit here changes the two of them at once.
std::vector<FieldDef> CommonTail() {
    return {
        Int("Level", "level", kLevelRange, true),
        IntList("StatusList", "status_list", 7, kStatRange),
        Int("BukiNumber", "buki_number", kIndexRange),
        Int("BouguNumber", "bougu_number", kIndexRange),
        Int("BukiPlusAmount", "buki_plus_amount", kPlusAmountRange),
        Int("BouguPlusAmount", "bougu_plus_amount", kPlusAmountRange),
        IntList("AkuseList", "akuse_list", 6, kAccessoryRange),
        IntList("AkusePlusAmountList", "akuse_plus_amount_list", 6, kPlusAmountRange),
        Int("GirlNumber", "girl_number", kIndexRange),
        Int("Gold", "gold", kGoldRange),
    };
}

ClassDef MakeHero() {
    ClassDef c{"HeroData_ja", "hero_data", {}, false, 0};
    c.fields = {
        Text("UserId", "user_id", kUserIdMaxChars, true),
        Text("HeroName", "hero_name", kHeroNameMaxChars),
        Text("HeroSerihu", "hero_serihu", kSerihuMaxChars),
    };
    for (auto& f : CommonTail()) c.fields.push_back(f);
    return c;
}

ClassDef MakeRanking() {
    // The final 1 is the position of UserId below, behind Tanmatu, and must move with that entry.
    // In the hero class UserId comes first, hence the 0 there.
    ClassDef c{"RankingData_ja", "ranking_data", {}, true, 1};
    c.fields = {
        Int("Tanmatu", "tanmatu", kTanmatuRange),
        Text("UserId", "user_id", kUserIdMaxChars, true),
        Text("HeroName", "hero_name", kHeroNameMaxChars),
    };
    for (auto& f : CommonTail()) c.fields.push_back(f);
    return c;
}

}  // namespace

int ClassDef::FieldIndex(std::string_view fieldName) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fieldName == fields[i].name) return static_cast<int>(i);
    }
    return -1;
}

const ClassDef& HeroClass() {
    static const ClassDef c = MakeHero();
    return c;
}

const ClassDef& RankingClass() {
    static const ClassDef c = MakeRanking();
    return c;
}

const std::vector<const ClassDef*>& AllClasses() {
    static const std::vector<const ClassDef*> all = {&HeroClass(), &RankingClass()};
    return all;
}

const ClassDef* FindClass(std::string_view className) {
    for (const ClassDef* c : AllClasses()) {
        if (className == c->name) return c;
    }
    return nullptr;
}

std::string EncodeIntList(const std::vector<std::int64_t>& list) {
    std::string s = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(list[i]);
    }
    s += ']';
    return s;
}

// Works through the text between the brackets one item at a time: "[1,2]" gives 1, leaves "2",
// then finds no further comma and ends. After a false return *out may still hold the items read
// before the bad one.
bool DecodeIntList(std::string_view text, std::vector<std::int64_t>* out) {
    out->clear();
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
    std::string_view body = text.substr(1, text.size() - 2);
    if (body.empty()) return true;
    while (true) {
        std::size_t comma = body.find(',');
        std::string_view item = body.substr(0, comma);
        std::int64_t v = 0;
        auto [ptr, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
        // The whole item must be digits with at most a leading minus, so "[1, 2]" fails on the
        // space and "[1,]" on the empty last item.
        if (ec != std::errc() || ptr != item.data() + item.size()) return false;
        out->push_back(v);
        if (comma == std::string_view::npos) return true;
        body.remove_prefix(comma + 1);
    }
}

}  // namespace backend
