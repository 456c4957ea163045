#pragma once

#include <string>

// The one line the online lists show when the game plays on the embedded default (no
// server chosen): they hold only what was registered from this installation.
namespace OfflineNote {

constexpr const char* kText = "离线模式：这里只有本机登录的英雄。";

// kText on the embedded default, else empty.
std::string Current();

}  // namespace OfflineNote
