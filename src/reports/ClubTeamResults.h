#pragma once
// The club-team results ("ПРОТОКОЛ КОМАНДНЫХ РЕЗУЛЬТАТОВ"): a table with one row per club and
// one column per category holding the points its scoring runners earned there (and how many
// scored), the club's total, then per category the ranked runners with their places and
// points. The scores come from evaluation/ClubTeams.h; user texts are escaped.

#include "core/tables/Competition.h"
#include "evaluation/ClubTeams.h"
#include "reports/HtmlReport.h"

namespace kestrelon {

HtmlReport clubTeamResultsHtml(const Competition& c, const ClubScoreTable& table, const ClubTeamOptions& options);

}  // namespace kestrelon
