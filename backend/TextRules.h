#pragma once

#include <cstddef>
#include <string_view>

// Characters of the texts players give each other (names, lines), shared by the service,
// which refuses what no text may hold, and the game's registration, which also refuses
// what its fonts cannot draw.
namespace backend {

// Decodes the UTF-8 code point at `i` and moves `i` past it; false on a broken, cut or
// overlong sequence, a surrogate or a value beyond U+10FFFF.
bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& cp);

// C0, DEL, C1 and the line and paragraph separators (U+2028, U+2029).
bool IsControl(char32_t cp);

// Invisible characters that change how a text looks or reads without showing: the soft
// hyphen, zero-width spaces and joiners, bidirectional marks, embeddings, overrides and
// isolates, the byte order mark, invisible operators, variation selectors and tags. They
// make names that look alike or reorder the row they are shown in.
bool IsFormat(char32_t cp);

}  // namespace backend
