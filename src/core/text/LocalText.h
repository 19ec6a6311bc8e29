#pragma once
// Texts that the language table does not hold: written here in Russian and English (UTF-8 in
// the source) and given out in the current language as Windows-1251, like lang().

#include <string>
#include <string_view>

namespace kestrelon {

// Russian when the current language is Russian, English otherwise.
std::string localText(std::string_view russianUtf8, std::string_view english);

}  // namespace kestrelon
