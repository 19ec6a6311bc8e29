#pragma once
// Menu texts of the language table carry their accelerator after a tab ("Создать\tCtrl+N").

#include <string_view>

namespace kestrelon {

struct MenuText {
    std::string_view label;
    std::string_view accelerator;  // empty when the text has none
};

inline MenuText splitMenuText(std::string_view text) {
    const auto tab = text.find('\t');
    if (tab == std::string_view::npos) return {text, {}};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

}  // namespace kestrelon
