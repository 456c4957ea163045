// Two tiny bitmap fonts drawn by hand: 3 x 5 for labels (digits, capitals and a few
// signs) and 5 x 7 digits for the battle's damage numbers.
#pragma once

#include <string_view>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// Draws text in the 3 x 5 font at (x, y) with the given pixel scale; returns the width.
int DrawSmallText(Canvas& c, int x, int y, std::string_view text, Rgba colour, int scale = 1);
int SmallTextWidth(std::string_view text, int scale = 1);

// A 5 x 7 digit (0-9), or '!' / '+' / 'x'. Returns false for other characters.
bool DrawBigGlyph(Canvas& c, int x, int y, char ch, Rgba colour, int scale = 1);

}  // namespace assetgen
