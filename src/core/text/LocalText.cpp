/*
 * Picks the Russian or English literal by the current language, English in test mode too, as
 * Windows-1251.
 */
#include "core/text/LocalText.h"

#include "core/text/Cp1251.h"
#include "core/text/Language.h"

namespace kestrelon {

std::string localText(std::string_view russianUtf8, std::string_view english) {
    const bool russian = LanguageTable::current().choice() == LanguageChoice::Russian;
    return utf8ToCp1251(russian ? russianUtf8 : english);
}

}  // namespace kestrelon
