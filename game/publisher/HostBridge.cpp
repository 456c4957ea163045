/*
 * Carries traffic both ways between game and host: Invoke forwards to the installed host, while
 * SendMessage finds a receiver by object name in one shared map and runs it. A receiver has to be
 * set before its message comes, since an unmatched message is logged and dropped, not kept for
 * later.
 */
#include "game/publisher/HostBridge.h"

#include <map>

#include "engine/Log.h"
#include "game/shell/GameStatic.h"

namespace {

GameStatic<std::map<std::string, HostBridge::Receiver>> s_receivers{"HostBridge::receivers"};

std::map<std::string, HostBridge::Receiver>& Receivers() {
    return s_receivers;
}

}  // namespace

std::string HostBridge::Invoke(std::string_view operation, const std::vector<std::string>& args) {
    if (!s_host) {
        Log::Info("publisher: no host for \"{}\"", operation);
        return {};
    }
    return s_host->Call(operation, args);
}

void HostBridge::SetReceiver(const std::string& objectName, Receiver receiver) {
    // An empty function removes the entry, so SendMessage never finds one whose call would throw.
    if (receiver) {
        Receivers()[objectName] = std::move(receiver);
    } else {
        Receivers().erase(objectName);
    }
}

void HostBridge::SendMessage(const std::string& objectName, const std::string& method,
                             const std::string& message) {
    auto it = Receivers().find(objectName);
    if (it == Receivers().end()) {
        Log::Info("publisher: no receiver \"{}\" for {}(\"{}\")", objectName, method, message);
        return;
    }
    // Copy: a receiver may replace itself while it runs.
    Receiver r = it->second;
    r(method, message);
}
