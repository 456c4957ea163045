#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/GameStatic.h"

// The publisher's services (adverts, rewarded videos, store, privacy notice, sharing) live
// outside the game, in the app's host. The game calls a named operation with string
// arguments; the host answers later with one-string messages addressed to a receiving
// object by name and a method of it. On the desktop the host is DesktopHost.
class HostBridge {
public:
    virtual ~HostBridge() = default;

    // Performs `operation`. Queries answer at once ("true" / "false"); other operations
    // answer "" and may send messages later.
    virtual std::string Call(std::string_view operation, const std::vector<std::string>& args) = 0;

    // The installed host; without one, Invoke logs and answers "".
    static HostBridge* Current() { return s_host; }
    static void Install(HostBridge* host) { s_host = host; }
    static std::string Invoke(std::string_view operation, const std::vector<std::string>& args = {});

    // Messages from the host to the game. A receiver takes (method, message).
    using Receiver = std::function<void(const std::string& method, const std::string& message)>;
    static void SetReceiver(const std::string& objectName, Receiver receiver);
    // Hands a message to the receiver of `objectName` (logs when there is none). Hosts
    // call it on the main thread between frames (post it to MainThreadQueue from a worker).
    static void SendMessage(const std::string& objectName, const std::string& method,
                            const std::string& message);

private:
    static inline GameStatic<HostBridge*> s_host{"HostBridge::s_host"};
};
