#pragma once
// The one place where core text (Windows-1251) becomes QString and back.

#include <QString>
#include <string>
#include <string_view>

#include "core/text/Cp1251.h"

namespace kestrelon::ui {

inline QString fromCp1251(std::string_view text) {
    return QString::fromStdString(cp1251ToUtf8(text));
}
inline std::string toCp1251(const QString& text) { return utf8ToCp1251(text.toStdString()); }

}  // namespace kestrelon::ui
