/*
 * Sorts an address text into IPv4, IPv6 or neither by letting inet_pton try to parse it.
 */
#include "game/shell/IPCheck.h"

#include <arpa/inet.h>

#include <string>

IPCheck::Decision IPCheck::Decide(std::string_view address) {
    std::string text(address);
    // Sixteen bytes hold the larger of the two results, an IPv6 address.
    unsigned char buffer[16];
    if (inet_pton(AF_INET, text.c_str(), buffer) == 1) return Decision::Show;
    // A link-local IPv6 address may carry its interface ("fe80::1%wlan0").
    const auto percent = text.find('%');
    if (percent != std::string::npos && percent > 0) text.resize(percent);
    if (inet_pton(AF_INET6, text.c_str(), buffer) == 1) return Decision::Hide;
    return Decision::Leave;
}
