#pragma once

#include <string>

// The publisher's configuration for this run, as the host reports it ("getBrelmoInfo",
// a JSON object): analytics and advertising ids, the channel, the app's package name
// `pack`, the promotional advert's address and the store id. The game uses `pack`.
struct BrelmoCoreModel {
    static constexpr const char* kDefaultPack = "com.brelmodev.Vorlane";

    std::string tapdbid;
    std::string aliid;
    std::string subchannel;
    std::string pack = kDefaultPack;
    std::string mobgikey;
    std::string mobgimov;
    std::string mobgiint;
    std::string mobgibanner;
    std::string prurl;
    std::string appleid;

    // The configuration, asked of the host on first use and kept for the run. An answer
    // that is not a JSON object leaves the defaults (and is logged); string fields of
    // another type keep their defaults too.
    static const BrelmoCoreModel& data();

    // Reads a configuration text onto `out`; false when it is not a JSON object.
    static bool FromJson(const std::string& text, BrelmoCoreModel& out);
};
