#pragma once
// Relay results: the runners of a category form teams by their start number (team and leg),
// teams are ranked by the finish of their last leg, then given team places, points from a file
// and the qualification of the category. Pure functions over the tables: relaySections runs
// the result refresh first, the rest read the results as they stand.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/BonusLegs.h"
#include "core/tables/Competition.h"
#include "evaluation/Points.h"
#include "evaluation/Qualification.h"

namespace kestrelon {

inline constexpr int kRelayTeamMaxMembers = 11;
// A leg without a finish, and every leg slot after the last member, adds three hours.
inline constexpr std::int64_t kRelayMissingLeg = 1080000;
// Teams without a finished member or with a member's status: after all others, by team number.
inline constexpr std::int64_t kRelayUnranked = 540000000;

// Start numbers of a relay: team + leg x 100, or with four-digit numbers ("Дополнять до
// 4-хзначн") team + leg x 1000, so that teams 100..999 keep apart.
struct RelayNumbering {
    int legFactor = 100;
    int team(int bib) const { return bib % legFactor; }
    int leg(int bib) const { return bib / legFactor; }
};
RelayNumbering relayNumbering(const EventSettings& settings);

struct RelayTeam {
    int number = 0;
    std::int64_t key = 0;       // hundredths; see rankRelayTeams
    bool valid = true;          // every member without a status and at least one finish
    std::vector<int> members;   // runner slots in leg order, at most 11
    int place = 0;              // team place; 0 = none
    bool outOfCompetition = false;  // valid, but shown without place
    int pointsTenths = 0;           // from the points file, by team place
    std::uint32_t runningTime = 0;  // last member's finish - first member's start; 0 when unknown
    RunnerQualification qualification;  // of the team's running time and place
};

// The teams of runners already collected (slots of one category with a result), ranked: sorted
// by team, leg and heat, cut into teams of at most 11, keyed by the finish clock time of the
// last finished member plus three hours for every leg slot after it (a member without a finish
// adds three hours, a later finish overwrites), and ordered by the key in whole seconds. Teams
// equal to the second keep the order of their keys in hundredths, then of their team numbers.
std::vector<RelayTeam> rankRelayTeams(const Competition& c, std::vector<int> slots, RelayNumbering numbering);
// The same for one category: its runners with a result.
std::vector<RelayTeam> rankRelayTeams(const Competition& c, int categoryId, RelayNumbering numbering);

// Team places: a team takes the next place when all its members are without a status and it
// has as many members as the best team; with differentClubsOutOfCompetition ("разные
// команды=в/к") all members must also run for the first member's club and none may be out of
// competition or running for himself. Other valid teams are out of competition.
void placeRelayTeams(const Competition& c, std::vector<RelayTeam>& teams, bool differentClubsOutOfCompetition);

struct RelayOptions {
    bool onlyMarked = false;  // "Только для отмеченных групп"
    int firstN = 0;           // teams; 0 = all
    bool differentClubsOutOfCompetition = false;
    bool qualification = false;  // "Печатать выполнение разрядов"
    bool nonStarters = false;    // "Печатать н/стартовавших": teams whose members all did not start
    RelayNumbering numbering;
};

struct RelaySection {
    int categoryId = 0;
    std::string name;  // cp1251
    std::vector<RelayTeam> teams;  // ranked, cut to the first N
    int teamCount = 0;             // before the cut
    int validTeams = 0;
    std::optional<QualificationOutcome> qualification;  // with the option on
};

// Per category in table order (marked only, when asked), categories with at least one team.
// table: the points of "Очки из файла" (nullptr: no points).
std::vector<RelaySection> relaySectionsOfRefreshed(const Competition& c, const RelayOptions& options,
                                                   const PointsTable* table = nullptr);
// The same after the result refresh.
std::vector<RelaySection> relaySections(Competition& c, const BonusLegs& legs, const RelayOptions& options,
                                        const PointsTable* table = nullptr);

// The relay qualification of a ranked category: only with the category's mode on, at least six
// valid teams and a best team without a status; the reference is the best team's running time.
// Sets each team's fulfilled rank and title marks.
QualificationOutcome qualifyRelay(const CategoryRecord& category, std::vector<RelayTeam>& teams,
                                  int validTeams, const RankCounts& counts);

}  // namespace kestrelon
