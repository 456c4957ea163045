#pragma once

#include <string>

// Makes the player's user id: characters drawn with equal chance from passwordChars by a
// generator seeded from the clock when the call starts (not the game's global generator).
class PasswordGenerator {
public:
    static constexpr const char* passwordChars = "0123456789abcdefghijklmnopqrstuvwxyz";

    static std::string GeneratePassword(int length);
};
