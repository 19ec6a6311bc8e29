#pragma once
// Everything a result list shows, computed once: the result refresh, then per category (or
// course) in table order the ranked runners with their place, result, time lag, qualification
// and points texts, and the qualification footer. The printed, HTML and command-line result
// lists only lay these out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/BonusLegs.h"
#include "evaluation/Points.h"
#include "evaluation/Qualification.h"
#include "evaluation/Ranking.h"

namespace kestrelon {

class Operator;

struct SectionRunner {
    PlacedRunner placed;
    std::string placeText;   // " в/к", " %3d " and/or " %3d " / "лично", or blanks
    std::string resultText;  // time in the event's precision, or the status name
    std::int64_t lag = 0;    // result - winner time (valid runners)
    std::string lagText;     // with the time-lag option, valid runners only
    RunnerQualification qualification;  // with qualification on, categories only
    std::string pointsText;             // empty in points mode 0
};

struct ResultSection {
    int groupId = 0;
    bool byCourse = false;
    std::string name;  // category or course name, cp1251
    RankedGroup group;
    std::optional<QualificationOutcome> qualification;
    std::vector<SectionRunner> runners;  // parallel to group.listed
};

// The sections of a result list. Runs the result refresh first (ARDF: and the found-controls
// count, which may report a missing category or course) and uses bibIndex as it stands.
// Groups without a runner with a result, and unmarked ones with onlyMarked, have no section.
// In ARDF the qualification is off, and the count writes foxCount and the "+"/"-" pattern into
// the runners' comments: a caller holding a document commits Change().touch(TableKind::Runners)
// after an ARDF list. table: the points of mode File (nullptr: all 0).
std::vector<ResultSection> rankSections(Competition& c, const BonusLegs& legs, RankOptions options, Operator& op,
                                        const PointsTable* table = nullptr);

// The same on results already refreshed.
std::vector<ResultSection> sectionsOfRefreshed(const Competition& c, const RankOptions& options,
                                               const PointsTable* table = nullptr);

}  // namespace kestrelon
