/*
 * Decides whether a finish line deserves a warning and turns that warning into a status-bar text
 * in the current language.
 */
#include "timing/FinishWarnings.h"

#include "core/tables/Competition.h"
#include "core/text/ExtraRows.h"
#include "core/text/Language.h"

namespace kestrelon {

FinishWarning finishWarningAt(const Competition& c, int row) {
    const FinishRecord* entry = c.finish.at(row);
    if (!entry || entry->bib == 0 || (entry->bib & kFinishGateBit)) return {};
    const int bib = entry->bib;
    if (!c.runnerByBib(bib)) return {FinishWarning::Kind::NoRunner, bib, 0};
    // A runner whose lapCount is under 2 gets no repeated-crossing warning, however often the
    // number appears.
    if (c.lapCount[bib] < 2) return {};
    // Counts this number's entries from row 0 through this row, the line's own entry included. A
    // runner's first line counts 1 and gives no warning; the third counts 3.
    int crossing = 0;
    for (int i = 0; i <= row; ++i) {
        const FinishRecord* earlier = c.finish.at(i);
        if (earlier && earlier->bib == bib) ++crossing;
    }
    if (crossing < 2) return {};
    return {FinishWarning::Kind::RepeatedCrossing, bib, crossing};
}

std::string finishWarningText(const FinishWarning& warning) {
    const std::string bib = std::to_string(warning.bib);
    switch (warning.kind) {
        case FinishWarning::Kind::None:
            return {};
        case FinishWarning::Kind::NoRunner:
            return lang(row::kBib2) + bib + lang(row::kNoRunner);
        case FinishWarning::Kind::RepeatedCrossing:
            break;
    }
    // The second crossing has its own wording. Later crossings append the count, so crossing 3
    // gives the kBib2 text, the number, the kCrossing text and "3".
    if (warning.crossing == 2)
        return lang(row::kBib2) + bib + lang(row::kSecondCrossing);
    return lang(row::kBib2) + bib + lang(row::kCrossing) +
           std::to_string(warning.crossing);
}

}  // namespace kestrelon
