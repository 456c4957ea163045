/*
 * Builds the requests and records that the server tests send. Register comes first wherever a call
 * needs a session token; Hero and Rank supply bodies, and Where a query condition. Heroes counts
 * in the database itself, independent of what the server answers.
 */
#pragma once

// Requests and records the server tests share.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/Storage.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/HeroJson.h"

namespace testsrv {

using nlohmann::json;

inline const std::string kHeroes = "/v1/classes/HeroData_ja";
inline const std::string kRanking = "/v1/classes/RankingData_ja";

inline json Hero(const std::string& userId, int level) {
    return testsupport::FullHero(userId, "name", "hi", level, 10);
}

// Differs from a hero in two fields: HeroSerihu is dropped and Tanmatu added.
inline json Rank(const std::string& userId, int level) {
    json r = Hero(userId, level);
    r.erase("HeroSerihu");
    r["Tanmatu"] = 0;
    return r;
}

struct Installation {
    std::string id, secret, token;
};

// The first call issues id and secret, the second trades them for the token.
inline Installation Register(Client& c) {
    Response r = c.Call("POST", "/v1/installations");
    EXPECT_EQ(r.status, 201) << r.body;
    json j = json::parse(r.body);
    Installation in{j["installationId"], j["secret"], ""};
    Response s =
        c.Call("POST", "/v1/sessions", json({{"installationId", in.id}, {"secret", in.secret}}).dump());
    EXPECT_EQ(s.status, 200) << s.body;
    in.token = json::parse(s.body)["sessionToken"];
    return in;
}

// Encodes all but letters and digits: {"a":1} becomes ?where=%7B%22a%22%3A1%7D. Further parameters
// follow with &.
inline std::string Where(const json& w) {
    std::string out;
    for (unsigned char ch : w.dump()) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", ch);
        out += std::isalnum(ch) ? std::string(1, static_cast<char>(ch)) : std::string(buf);
    }
    return "?where=" + out;
}

inline std::int64_t Heroes(const std::string& db) {
    return backend::Storage::Open(db)->Connect()->Stats().heroes;
}

}  // namespace testsrv
