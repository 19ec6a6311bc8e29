/*
 * Gives a qualification rank's short label as Windows-1251 text, each label four characters wide.
 */
#include "core/text/QualificationNames.h"

#include <array>
#include <string>

#include "core/text/Cp1251.h"

namespace kestrelon {

std::string_view qualificationName(int rank) {
    // Converted once, on first call, into a static array, so the returned views stay valid.
    static const std::array<std::string, kQualificationCount> names = [] {
        const char* utf8[kQualificationCount] = {"    ", "Iю  ", "IIю ", "IIIю", "I   ", "II  ",
                                                 "III ", "КМС ", "МС  ", "МСМК", "ЗМС "};
        std::array<std::string, kQualificationCount> cp1251;
        for (int i = 0; i < kQualificationCount; ++i) cp1251[static_cast<std::size_t>(i)] = utf8ToCp1251(utf8[i]);
        return cp1251;
    }();
    // Out-of-range ranks get rank 0's blank label.
    if (rank < 0 || rank >= kQualificationCount) return names[0];
    return names[static_cast<std::size_t>(rank)];
}

}  // namespace kestrelon
