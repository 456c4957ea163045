#pragma once

#include <charconv>

// std::from_chars for floating point, on every standard library the game is built with
// (some lack the floating-point overloads): the same accepted forms (no leading blank or
// '+', no hexadecimal without the format asking), the same locale-independent result and
// the same errors, `ptr` at the first character not used.
std::from_chars_result FloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

// The form used where the library lacks them (strtod on the "C" locale behind a scanner of
// the accepted forms); public so that tests hold it to the library's own.
std::from_chars_result FloatFromCharsPortable(const char* first, const char* last, double& value);
std::from_chars_result FloatFromCharsPortable(const char* first, const char* last, float& value);
