#pragma once

#include <string>
#include <vector>

// Text selection by language. Texts that exist in several languages travel as lists of up
// to four strings (first text, English, Chinese, Korean).
class LocalizeTextBox {
public:
    // The game always shows the first entry; an empty list gives an empty text.
    static std::string SetLanguage(const std::vector<std::string>& list);
};
