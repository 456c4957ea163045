#pragma once

#include <functional>
#include <string>

// What the game asks of the device: the application's version string, the device's
// network address, the system language and the clipboard.
namespace Platform {

std::string VersionString();
void SetVersionString(std::string version);

// The first non-loopback address of the machine ("192.168.1.5", "fe80::1"); empty when
// none. Tests may fix it with SetNetworkAddress.
std::string NetworkAddress();
void SetNetworkAddress(std::string address);  // empty: ask the system again

// "zh", "ja", "en", … from the environment.
std::string SystemLanguage();

// The system clipboard. The window platform installs how text reaches it; without a
// handler (headless, tests) the text is only kept here. True when the system took it.
bool SetClipboardText(const std::string& text);
std::string LastClipboardText();  // what the game last put there
void SetClipboardHandler(std::function<bool(const std::string&)> handler);

void Reset();

}  // namespace Platform
