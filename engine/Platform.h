#pragma once

#include <string>

// What the game asks of the device: the application's version string, the device's
// network address and the system language.
namespace Platform {

std::string VersionString();
void SetVersionString(std::string version);

// The first non-loopback address of the machine ("192.168.1.5", "fe80::1"); empty when
// none. Tests may fix it with SetNetworkAddress.
std::string NetworkAddress();
void SetNetworkAddress(std::string address);  // empty: ask the system again

// "zh", "ja", "en", … from the environment.
std::string SystemLanguage();

void Reset();

}  // namespace Platform
