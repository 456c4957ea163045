/*
 * Decides which URLs the client may use and turns a single exchange into a worker job. RefuseUrl
 * works on the text alone, going from scheme to authority to host, and returns the first reason it
 * meets; no name is looked up. Send wraps Perform in a job for Submit and posts the answer to
 * MainThreadQueue, so `done` waits for the next Drain.
 */
#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/HttpClient.h"
#include "engine/MainThreadQueue.h"

// What the HTTP client does the same on every platform: which addresses it speaks to, and
// a single exchange as a job of its own.
namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsLoopbackHost(const std::string& host) {
    if (Lower(host) == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    return false;
}

}  // namespace

std::optional<std::string> HttpClient::RefuseUrl(const std::string& url, bool allowPlainHttp) {
    const std::string lower = Lower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
    bool plain = false;
    std::size_t start = 0;
    if (lower.rfind("https://", 0) == 0) {
        start = 8;
    } else if (lower.rfind("http://", 0) == 0) {
        plain = true;
        start = 7;
    } else {
        return "only http:// and https:// addresses are supported";
    }
    // Without a '/', '?' or '#' the count is still larger than what is left, so substr takes the
    // whole rest.
    std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    // Checked before the host is cut out: in "localhost:x@other" the text before the first ':' is
    // not the host.
    if (authority.find('@') != std::string::npos) return "the address may not carry a user name or password";
    std::string host;
    if (!authority.empty() && authority[0] == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos) return "the address has an unterminated IPv6 literal";
        // An IPv6 literal holds colons itself, so its brackets mark the end: "[::1]:8080" gives
        // "::1".
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    if (host.empty()) return "the address names no host";
    if (plain && !allowPlainHttp && !IsLoopbackHost(host))
        return "plain http is only used for this computer's own addresses; use https (or allow plain http "
               "explicitly)";
    return std::nullopt;
}

void HttpClient::Send(HttpRequest request, std::function<void(HttpResponse)> done) {
    Submit([this, request = std::move(request), done = std::move(done)]() mutable {
        HttpResponse r = Perform(request);
        MainThreadQueue::Instance().Post(
            [done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
    });
}
