#pragma once

#include <string>

// Makes the player's user id: characters drawn with equal chance from passwordChars. The
// id keys the player's ranking entry, so it comes from the system's cryptographic source
// (two installations starting at the same instant must not get the same id), never from
// the game's seeded generator.
class PasswordGenerator {
public:
    static constexpr const char* passwordChars = "0123456789abcdefghijklmnopqrstuvwxyz";

    static std::string GeneratePassword(int length);
};
