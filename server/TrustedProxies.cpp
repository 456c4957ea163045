/*
 * Decides which address a request is counted under when it may have come through a proxy. Bytes
 * turns each address into 16 bytes, IPv4 in its mapped IPv6 form, so one comparison serves both
 * families. The constructor parses the list into nets_ once, Contains matches against it, and
 * ClientAddress uses Contains to walk the forwarded header. AddressKey needs no list and only
 * shortens an address to its network.
 */
#include "server/TrustedProxies.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include <boost/asio/ip/address.hpp>

namespace {

std::optional<std::array<unsigned char, 16>> Bytes(std::string_view text, bool* v4) {
    boost::system::error_code ec;
    auto a = boost::asio::ip::make_address(std::string(text), ec);
    if (ec) return std::nullopt;
    *v4 = a.is_v4();
    if (a.is_v4()) return boost::asio::ip::make_address_v6(boost::asio::ip::v4_mapped, a.to_v4()).to_bytes();
    auto v6 = a.to_v6();
    if (v6.is_v4_mapped()) *v4 = true;
    return v6.to_bytes();
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

TrustedProxies::TrustedProxies(const std::vector<std::string>& entries) {
    for (const std::string& e : entries) {
        std::string_view text = Trim(e);
        // Blank entries are skipped, not refused, so a list of blanks leaves nets_ empty.
        if (text.empty()) continue;
        std::size_t slash = text.find('/');
        bool v4 = false;
        auto bytes = Bytes(text.substr(0, slash), &v4);
        int prefix = v4 ? 32 : 128;
        if (bytes && slash != std::string_view::npos) {
            try {
                std::size_t used = 0;
                std::string bits(text.substr(slash + 1));
                int n = std::stoi(bits, &used);
                // `used` catches text after the number, as in "8x"; stoi itself throws when there
                // is no number or it overflows an int.
                if (used != bits.size() || n < 0 || n > prefix) bytes.reset();
                prefix = n;
            } catch (const std::exception&) {
                bytes.reset();
            }
        }
        if (!bytes) throw std::invalid_argument("not an address or network: " + e);
        nets_.push_back({*bytes, v4 ? prefix + 96 : prefix});
    }
}

bool TrustedProxies::Contains(std::string_view address) const {
    bool v4 = false;
    auto bytes = Bytes(Trim(address), &v4);
    if (!bytes) return false;
    for (const Net& n : nets_) {
        int bits = n.prefix;
        bool match = true;
        // Compares byte by byte until the prefix is used up. For 108 (an IPv4 /12), 13 whole bytes
        // must match, then 4 bits remain and the mask is 0xF0. A prefix of 0 compares nothing and
        // matches every address.
        for (int i = 0; i < 16 && bits > 0 && match; ++i, bits -= 8) {
            unsigned char mask = bits >= 8 ? 0xFF : static_cast<unsigned char>(0xFF << (8 - bits));
            match = ((*bytes)[static_cast<std::size_t>(i)] & mask) ==
                    (n.bytes[static_cast<std::size_t>(i)] & mask);
        }
        if (match) return true;
    }
    return false;
}

std::string TrustedProxies::ClientAddress(const std::string& peer, std::string_view forwardedFor) const {
    if (nets_.empty() || forwardedFor.empty() || !Contains(peer)) return peer;
    while (!forwardedFor.empty()) {
        std::size_t comma = forwardedFor.rfind(',');
        std::string_view entry =
            Trim(comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1));
        forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
        bool v4 = false;
        if (!Bytes(entry, &v4)) return peer;  // not an address: believe nothing
        if (!Contains(entry)) return std::string(entry);
    }
    return peer;
}

std::string AddressKey(std::string_view address, int ipv6PrefixBits) {
    bool v4 = false;
    auto bytes = Bytes(Trim(address), &v4);
    if (!bytes) return std::string(address);
    if (v4) {
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped,
                                                boost::asio::ip::address_v6(*bytes))
            .to_string();
    }
    const int bits = std::clamp(ipv6PrefixBits, 0, 128);
    for (int i = 0; i < 16; ++i) {
        // Number of bits kept in byte i. For 60 bits, bytes 0 to 6 keep 8, byte 7 keeps 4 (0xFF00
        // >> 4, cut to 0xF0), and the rest become zero.
        const int keep = std::clamp(bits - 8 * i, 0, 8);
        (*bytes)[static_cast<std::size_t>(i)] &= static_cast<unsigned char>(0xFF00 >> keep);
    }
    return boost::asio::ip::address_v6(*bytes).to_string() + "/" + std::to_string(bits);
}
