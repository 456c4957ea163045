/*
 * Answers questions about the device from process-wide values and the operating system. A fixed
 * address takes precedence over the interface scan, and clipboard text is remembered locally
 * before it is offered to the installed handler.
 */
#include "engine/Platform.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdlib>

#include "engine/RunStatic.h"

namespace {
std::string g_version = "0.0.0";                             // process setting: the build's
RegistryStatic<std::string> g_address{"Platform::address"};  // a test's stand-in address
RegistryStatic<std::string> g_clipboard{"Platform::clipboard"};
std::function<bool(const std::string&)> g_clipboardHandler;  // process setting: the window's
}  // namespace

namespace Platform {

std::string VersionString() {
    return g_version;
}
void SetVersionString(std::string version) {
    g_version = std::move(version);
}

std::string NetworkAddress() {
    if (!g_address->empty()) return g_address;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    std::string v4, v6;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface without an address has a null ifa_addr, so this test must precede reading
        // the family.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        char buf[INET6_ADDRSTRLEN] = {};
        if (a->ifa_addr->sa_family == AF_INET && v4.empty()) {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, buf, sizeof buf);
            v4 = buf;
        } else if (a->ifa_addr->sa_family == AF_INET6 && v6.empty()) {
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ifa_addr)->sin6_addr, buf, sizeof buf);
            v6 = buf;
        }
    }
    freeifaddrs(list);
    // The scan keeps the first address of each family, and IPv4 wins even when an IPv6 one was
    // listed earlier.
    return !v4.empty() ? v4 : v6;
}

void SetNetworkAddress(std::string address) {
    g_address = std::move(address);
}

std::string SystemLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // "ja_JP.UTF-8" gives "ja"; "C" and "POSIX" name no language, so the next variable is
        // tried.
        if (v && *v && std::string(v) != "C" && std::string(v) != "POSIX") return std::string(v).substr(0, 2);
    }
    return "en";
}

bool SetClipboardText(const std::string& text) {
    g_clipboard = text;
    return g_clipboardHandler ? g_clipboardHandler(text) : false;
}

std::string LastClipboardText() {
    return g_clipboard;
}

void SetClipboardHandler(std::function<bool(const std::string&)> handler) {
    g_clipboardHandler = std::move(handler);
}

// The version and the clipboard handler outlive a reset; only the fixed address and the remembered
// text are cleared.
void Reset() {
    g_address->clear();
    g_clipboard->clear();
}

}  // namespace Platform
