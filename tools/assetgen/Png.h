#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// 8-bit RGBA PNG bytes of the picture. No time stamp or other varying chunk.
std::string EncodePng(const Canvas& c);

}  // namespace assetgen
