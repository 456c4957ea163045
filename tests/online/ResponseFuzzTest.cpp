// A bounded mutation fuzzer over the client's reading of query answers: whatever a server
// sends, reading never crashes, and every opponent that comes out names real table rows.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "engine/Log.h"
#include "game/afterlife/MbaasManager.h"
#include "tests/online/OnlineFixture.h"

namespace {

// Fragments that random bytes would rarely form. Punctuation breaks the structure, the field names
// create duplicate or misplaced keys, and the numbers lie just past the limits: -2147483649 and
// 2147483648 are one outside a 32-bit int, 18446744073709551616 is 2 to the 64th. A lone surrogate
// and the byte 0xff test the handling of text.
const char* const kDictionary[] = {
    "{",
    "}",
    "[",
    "]",
    "\"",
    ":",
    ",",
    "-",
    "0",
    "9",
    "null",
    "true",
    "1e9",
    "1.5",
    "-1",
    "-10",
    "-2147483649",
    "2147483648",
    "18446744073709551616",
    "99999999999999999999999",
    "\"objectId\"",
    "\"results\"",
    "\"Level\"",
    "\"AkuseList\"",
    "\"BukiNumber\"",
    "\"GirlNumber\"",
    "\\u0000",
    "\\ud800",
    "\xff",
    "[[[[",
    "[[[[[[[[[[",  // deeper than any answer of the service
    "{\"a\":{\"b\":{\"c\":{\"d\":{\"e\":",
    "{\"a\":",
};

TEST(ResponseFuzz, ReadingAnyAnswerIsSafe) {
    Log::SetQuiet(true);
    // Two opponents that read correctly. The second has 299 and 49, one below the counts 300 and
    // 50 in online::Rows, so a small change is enough to leave a table.
    const std::string seed =
        R"({"results":[{"objectId":"a","HeroName":"n","HeroSerihu":"s","Level":10,"StatusList":[1,2,3,4,5,6,7],)"
        R"("BukiNumber":1,"BouguNumber":2,"BukiPlusAmount":3,"BouguPlusAmount":4,"AkuseList":[0,-1,-10,-10,-10,-10],)"
        R"("AkusePlusAmountList":[1,0,0,0,0,0],"GirlNumber":3,"Gold":1000000},)"
        R"({"objectId":"b","HeroName":"m","Level":9,"StatusList":[1,2,3,4,5,6,7],"BukiNumber":299,"BouguNumber":0,)"
        R"("BukiPlusAmount":0,"BouguPlusAmount":0,"AkuseList":[49,-1,-1,-1,-1,-1],"AkusePlusAmountList":[0,0,0,0,0,0],)"
        R"("GirlNumber":0,"Gold":5}]})";
    // A fixed seed, so a build repeats its sequence of mutations; only how far it gets in two
    // seconds varies.
    std::mt19937 rng(777);
    auto pick = [&](std::size_t n) { return n ? static_cast<std::size_t>(rng() % n) : 0; };
    const MasterRowCounts rows = online::Rows();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int runs = 0, read = 0;
    while (std::chrono::steady_clock::now() < deadline && runs < 300000) {
        std::string s = seed;
        // One to four changes to a fresh copy. Even four erasures remove at most 48 characters, so
        // the text never becomes empty and pos stays inside it.
        for (std::size_t k = 1 + pick(4); k > 0; --k) {
            std::size_t pos = pick(s.size());
            switch (pick(4)) {
                case 0:
                    s[pos] = static_cast<char>(rng());
                    break;
                case 1:
                    s.insert(pos, kDictionary[pick(std::size(kDictionary))]);
                    break;
                case 2:
                    s.erase(pos, 1 + pick(12));
                    break;
                case 3:
                    // Copies a slice of up to 40 characters to another place, which repeats keys,
                    // values and brackets.
                    s.insert(pos, s.substr(pick(s.size()), 1 + pick(40)));
                    break;
            }
        }
        ++runs;
        auto objects = BackendObject::ParseResults(MbaasManager::kHeroClass, s);
        // Rejecting an answer is a correct outcome here and below; only what passes both steps is
        // checked.
        if (!objects) continue;
        std::vector<TourokuHeroData> out;
        if (!MbaasManager::ReadOpponents(*objects, 8399, rows, &out)) continue;
        ++read;
        for (const auto& d : out) {
            ASSERT_FALSE(MbaasManager::HasBadIndex(d, rows)) << s;
            ASSERT_LE(d.gold, 21 * 9999) << s;  // the cap at best level 8399
        }
    }
    Log::SetQuiet(false);
    RecordProperty("runs", runs);
    // Guards the test itself: if nearly every mutation were rejected, the checks in the loop would
    // hardly run and would prove little.
    EXPECT_GT(read, 100);
}

}  // namespace
