/*
 * Picks the first text of a list, whatever the language.
 */
#include "game/shell/LocalizeTextBox.h"

std::string LocalizeTextBox::SetLanguage(const std::vector<std::string>& list) {
    return list.empty() ? std::string() : list.front();
}
