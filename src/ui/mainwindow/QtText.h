#pragma once
// The one place where core text (Windows-1251) becomes QString and back.

#include <QString>
#include <string>
#include <string_view>

#include "core/text/Cp1251.h"
#include "core/text/Language.h"

namespace kestrelon::ui {

inline QString fromCp1251(std::string_view text) {
    return QString::fromStdString(cp1251ToUtf8(text));
}
// An entry of the language tables in the current language.
inline QString langText(int row) { return fromCp1251(lang(row)); }

inline std::string toCp1251(const QString& text) { return utf8ToCp1251(text.toStdString()); }

}  // namespace kestrelon::ui
