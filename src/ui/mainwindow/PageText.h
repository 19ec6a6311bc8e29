#pragma once
// Labels of our own that the language table does not hold: Russian or English after the
// current language choice.

#include <QString>

#include "core/text/Language.h"

namespace kestrelon::ui {

inline QString pageText(const char* russianUtf8, const char* englishUtf8) {
    const bool english = LanguageTable::current().choice() == LanguageChoice::English;
    return QString::fromUtf8(english ? englishUtf8 : russianUtf8);
}

}  // namespace kestrelon::ui
