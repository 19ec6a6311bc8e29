#pragma once
// Small builders for competitions with runners, finish lines and readouts, for the finish and
// result tests. Records go straight into the tables, as a file load would put them; runners and
// finish lines rebuild the indexes as loading does.

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/document/Document.h"
#include "core/tables/Competition.h"

namespace kestrelon::test {

constexpr std::uint32_t hms(int h, int m, int s, int hundredths = 0) {
    return static_cast<std::uint32_t>(((h * 60 + m) * 60 + s) * 100 + hundredths);
}

inline RunnerRecord& addRunner(Competition& c, int bib, int category = 1, std::uint32_t start = 0) {
    RunnerRecord& r = *c.runners.append();
    r.bib = static_cast<std::uint16_t>(bib);
    r.categoryId = static_cast<std::int16_t>(category);
    r.startTime = start;
    r.id = c.runners.count();
    Document::rebuildIndexes(c);
    return r;
}

inline FinishRecord& addFinish(Competition& c, int bib, std::uint32_t time) {
    FinishRecord& f = *c.finish.append();
    f.bib = static_cast<std::uint16_t>(bib);
    f.time = time;
    Document::rebuildIndexes(c);
    return f;
}

inline ReadoutRecord& addReadout(Competition& c, std::uint32_t card,
                                 std::initializer_list<std::pair<int, std::uint32_t>> punches) {
    ReadoutRecord& r = *c.readouts.append();
    r.cardNumber = static_cast<std::int32_t>(card);
    for (const auto& [code, time] : punches) {
        r.punches[r.punchCount].code = static_cast<std::uint8_t>(code);
        r.punches[r.punchCount].time = time;
        ++r.punchCount;
    }
    return r;
}

}  // namespace kestrelon::test
