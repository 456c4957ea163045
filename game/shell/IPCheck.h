#pragma once

#include <string_view>

class GameObject;

// Shows or hides an object by the kind of the device's network address.
class IPCheck {
public:
    enum class Decision { Show, Hide, Leave };

    // An IPv4 address shows the target, an IPv6 address hides it, anything else (no
    // address, not an address) leaves it as it is.
    static Decision Decide(std::string_view address);

    // Applies the decision for the device's network address (Platform::NetworkAddress)
    // to `target`: shown, hidden or left as it is.
    static void CheckIP(GameObject& target);
};
