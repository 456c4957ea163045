#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The reverse proxies (load balancers) whose X-Forwarded-For header is believed. Behind
// one, every connection comes from the proxy, so the client's own address, which the
// per-address limits need, is the one the proxy appends to the header.
class TrustedProxies {
public:
    // Each entry an address ("10.0.0.5", "::1") or a network ("10.0.0.0/8"); throws
    // std::invalid_argument naming a bad entry.
    explicit TrustedProxies(const std::vector<std::string>& entries = {});

    bool Empty() const { return nets_.empty(); }
    bool Contains(std::string_view address) const;

    // The client's address: `peer` itself unless `peer` is a trusted proxy; then the
    // right-most address of `forwardedFor` that is not a trusted proxy (earlier entries
    // are whatever the client chose to send). `peer` when the header is missing or bad.
    std::string ClientAddress(const std::string& peer, std::string_view forwardedFor) const;

private:
    struct Net {
        std::array<unsigned char, 16> bytes;  // IPv4 as IPv4-mapped IPv6
        int prefix;                           // leading bits that must match
    };
    std::vector<Net> nets_;
};

// The key the per-address limits count an address under (registrations, request rate,
// connections): an IPv4 address on its own (/32), an IPv6 address by the network of its
// first `ipv6PrefixBits` bits (64 by default: one home line, however many addresses it
// hands out). IPv4-mapped IPv6 counts as IPv4. Text that is no address is its own key.
std::string AddressKey(std::string_view address, int ipv6PrefixBits);
