#pragma once
// The breakdown of score points ("Расшифровка..."): for every scored runner each punch with its
// leg, pace and the rule that gave or refused its points, then the finish, the result and the
// race-time penalty. Preformatted Windows-1251 text in an HTML frame; the texts of the
// competition (names, clubs, control names) are escaped.

#include <string>

#include "evaluation/ScorePoints.h"

namespace kestrelon {

struct ScoreBreakdown {
    std::string html;  // Windows-1251, CR LF
    ScoreRun run;      // the computation behind it (a missing points table stops both)
};

// Runs the score computation (it sets the runners' points like computeScores) and records it.
ScoreBreakdown buildScoreBreakdown(Competition& competition, const BonusLegs& legs,
                                   PointsTableSource& tables);

// "&", "<", ">" and '"' as entities; other bytes unchanged.
std::string escapeHtmlText(std::string_view text);

}  // namespace kestrelon
