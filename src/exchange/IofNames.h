#pragma once
// Names from IOF XML files are Unicode; the competition file stores Windows-1251. Letters that
// Windows-1251 has stay; Latin letters with marks lose them (ř → r, é → e), a few become two
// letters (ß → ss, æ → ae, ø → o, ł → l). Anything else becomes "?", and the caller reports
// every name that did not come through unchanged.

#include <string>
#include <string_view>

namespace kestrelon {

struct MappedName {
    std::string cp1251;
    bool changed = false;  // some character was not in Windows-1251
};

MappedName iofNameToCp1251(std::string_view utf8);

}  // namespace kestrelon
