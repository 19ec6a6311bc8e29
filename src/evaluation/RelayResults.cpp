/*
 * Forms relay teams from runners' start numbers and ranks them by the finish of their last member.
 * Each category then gets team places, points and qualification. Slots are sorted by team, leg,
 * heat and slot, cut into teams of at most eleven, and keyed. Placing needs the ranked order,
 * because the first team's size sets the full team size. Qualification needs the places and the
 * first team's running time. relaySections refreshes results first; relaySectionsOfRefreshed reads
 * them as they stand.
 */
#include "evaluation/RelayResults.h"

#include <algorithm>
#include <unordered_map>

#include "core/text/FixedText.h"
#include "evaluation/ResultRefresh.h"

namespace kestrelon {
namespace {

// With fewer valid teams than this, qualifyRelay switches the qualification mode off.
constexpr int kMinValidTeamsForQualification = 6;

struct MemberKey {
    int team, leg;
    std::uint32_t heat;
    int slot;
};

// Example with leg factor 100: bibs 305, 105 and 205 become team 5 with legs 3, 1 and 2, and sort
// to legs 1, 2, 3. Heat, then slot, orders members who share team and leg.
std::vector<MemberKey> sortedMembers(const Competition& c, const std::vector<int>& slots, RelayNumbering numbering) {
    std::vector<MemberKey> keys;
    keys.reserve(slots.size());
    for (const int slot : slots) {
        const RunnerRecord& r = c.runners[slot];
        keys.push_back({numbering.team(r.bib), numbering.leg(r.bib), r.heat, slot});
    }
    std::sort(keys.begin(), keys.end(), [](const MemberKey& a, const MemberKey& b) {
        if (a.team != b.team) return a.team < b.team;
        if (a.leg != b.leg) return a.leg < b.leg;
        if (a.heat != b.heat) return a.heat < b.heat;
        return a.slot < b.slot;
    });
    return keys;
}

// The key, validity and running time of a team whose members are set.
void keyTeam(const Competition& c, RelayTeam& team) {
    std::int64_t key = 0;
    std::uint32_t lastFinish = 0;
    for (const int slot : team.members) {
        const RunnerRecord& r = c.runners[slot];
        if (r.status != StatusOk) team.valid = false;
        if (r.finishTime != 0) {
            // A later finished member overwrites the key and drops the hours added for earlier
            // missing finishes. Example: three members finishing at 36000, none and 50000 give
            // 36000, then 1116000, then 50000. Adding 8640000 for the eight empty leg slots gives
            // 8690000.
            key = r.finishTime;
            lastFinish = r.finishTime;
        } else {
            key += kRelayMissingLeg;
        }
    }
    key += kRelayMissingLeg * (kRelayTeamMaxMembers - static_cast<std::int64_t>(team.members.size()));
    if (lastFinish == 0) team.valid = false;
    // Invalid teams get a key past every valid one, in team-number order.
    team.key = team.valid ? key : team.number + kRelayUnranked;
    const std::uint32_t firstStart = c.runners[team.members.front()].startTime & kTimeMask;
    // The first start is masked like the finish times. The running time stays 0 for an invalid
    // team or a last finish not after the start, so the unsigned subtraction cannot wrap.
    team.runningTime = team.valid && lastFinish > firstStart ? lastFinish - firstStart : 0;
}

bool allDidNotStart(const Competition& c, const RelayTeam& team) {
    return std::all_of(team.members.begin(), team.members.end(),
                       [&](int slot) { return c.runners[slot].status == StatusDidNotStart; });
}

bool sameClubInCompetition(const Competition& c, const RelayTeam& team) {
    // The first member's club is the reference; one member out of competition or running
    // individually fails the whole team.
    const int club = c.runners[team.members.front()].clubId;
    return std::all_of(team.members.begin(), team.members.end(), [&](int slot) {
        const RunnerRecord& r = c.runners[slot];
        return r.clubId == club && !r.outOfCompetition && !r.individual;
    });
}

}  // namespace

RelayNumbering relayNumbering(const EventSettings& settings) {
    // With padBibToFour set, bib 1205 is team 205 leg 1; otherwise bib 305 is team 5 leg 3.
    return RelayNumbering{settings.padBibToFour != 0 ? 1000 : 100};
}

std::vector<RelayTeam> rankRelayTeams(const Competition& c, std::vector<int> slots, RelayNumbering numbering) {
    std::vector<RelayTeam> teams;
    for (const MemberKey& m : sortedMembers(c, slots, numbering)) {
        // A twelfth member with the same team number starts a new team with that number, so no
        // team passes eleven members.
        const bool sameTeam = !teams.empty() && teams.back().number == m.team &&
                              static_cast<int>(teams.back().members.size()) < kRelayTeamMaxMembers;
        if (!sameTeam) {
            teams.emplace_back();
            teams.back().number = m.team;
        }
        teams.back().members.push_back(m.slot);
    }
    for (RelayTeam& team : teams) keyTeam(c, team);
    // Whole seconds first, as the clock shows them; within a second the hundredths and then the
    // team number, so equal keys never leave the order to chance.
    std::stable_sort(teams.begin(), teams.end(), [](const RelayTeam& a, const RelayTeam& b) {
        // Example: keys 12345 and 12399 fall in the same second, 123, and 12345 ranks first; equal
        // keys fall back to team number.
        if (a.key / 100 != b.key / 100) return a.key / 100 < b.key / 100;
        if (a.key != b.key) return a.key < b.key;
        return a.number < b.number;
    });
    return teams;
}

std::vector<RelayTeam> rankRelayTeams(const Competition& c, int categoryId, RelayNumbering numbering) {
    std::vector<int> slots;
    c.runners.forEachOccupied([&](int slot, const RunnerRecord& r) {
        if (r.categoryId == categoryId && r.result != 0) slots.push_back(slot);
    });
    return rankRelayTeams(c, std::move(slots), numbering);
}

void placeRelayTeams(const Competition& c, std::vector<RelayTeam>& teams, bool differentClubsOutOfCompetition) {
    if (teams.empty()) return;
    // The first ranked team's size counts as the full size. If the best team has three members, a
    // valid two-member team is shown out of competition.
    const std::size_t bestSize = teams.front().members.size();
    int counted = 0;
    for (RelayTeam& team : teams) {
        // Place and flag are reset on every call, so placing the same vector again gives the same
        // result. Invalid teams keep place 0 and are not marked out of competition.
        team.place = 0;
        team.outOfCompetition = false;
        if (!team.valid) continue;
        const bool placed = team.members.size() == bestSize &&
                            (!differentClubsOutOfCompetition || sameClubInCompetition(c, team));
        if (placed) {
            team.place = ++counted;
        } else {
            team.outOfCompetition = true;
        }
    }
}

QualificationOutcome qualifyRelay(const CategoryRecord& category, std::vector<RelayTeam>& teams,
                                  int validTeams, const RankCounts& counts) {
    QualificationMode mode = qualificationMode(category);
    // With no team, an invalid best team, or fewer than six valid teams, the mode is forced off.
    // The outcome is still computed and returned.
    if (validTeams < kMinValidTeamsForQualification || teams.empty() || !teams.front().valid) {
        mode = QualificationMode::Off;
    }
    const std::uint32_t reference = teams.empty() ? 0 : teams.front().runningTime;
    QualificationOutcome q = qualificationOutcome(category, mode, counts, reference);
    for (RelayTeam& team : teams) {
        // Invalid teams get no rank and a mark of five spaces instead of a qualification result.
        team.qualification = team.valid ? resultQualification(team.runningTime, team.place, category, q)
                                        : RunnerQualification{RankNone, std::string(5, ' '), {}};
    }
    return q;
}

std::vector<RelaySection> relaySectionsOfRefreshed(const Competition& c, const RelayOptions& options,
                                                   const PointsTable* table) {
    std::unordered_map<int, std::vector<int>> byCategory;
    // One walk over the runners collects each category's slots with a result, in table order,
    // before any category is visited.
    c.runners.forEachOccupied([&](int slot, const RunnerRecord& r) {
        if (r.result != 0) byCategory[r.categoryId].push_back(slot);
    });
    // Rank counts are computed at most once, and only when a section reaches qualification.
    std::optional<std::unordered_map<int, RankCounts>> counts;
    std::vector<RelaySection> sections;
    for (const CategoryRecord& category : c.categories) {
        if (options.onlyMarked && (category.flags & kCategoryMarked) == 0) continue;
        const auto found = byCategory.find(category.id);
        if (found == byCategory.end()) continue;
        RelaySection section;
        section.categoryId = category.id;
        section.name = std::string(fieldText(category.name));
        section.teams = rankRelayTeams(c, std::move(found->second), options.numbering);
        if (!options.nonStarters) {
            // Teams whose members all did not start are dropped before placing. They take no place
            // and are not counted in teamCount or validTeams.
            std::erase_if(section.teams, [&](const RelayTeam& team) { return allDidNotStart(c, team); });
        }
        if (section.teams.empty()) continue;
        placeRelayTeams(c, section.teams, options.differentClubsOutOfCompetition);
        section.teamCount = static_cast<int>(section.teams.size());
        section.validTeams = static_cast<int>(
            std::count_if(section.teams.begin(), section.teams.end(), [](const RelayTeam& t) { return t.valid; }));
        // Only placed teams get points from the table; teams out of competition and invalid teams
        // get 0.
        for (RelayTeam& team : section.teams) team.pointsTenths = table && team.place > 0 ? table->forPlace(team.place) : 0;
        if (options.qualification) {
            if (!counts) counts = countRanksByCategory(c);
            const auto own = counts->find(category.id);
            section.qualification =
                qualifyRelay(category, section.teams, section.validTeams, own == counts->end() ? RankCounts{} : own->second);
        }
        // The cut comes after counting and qualification, so teamCount, validTeams and the
        // qualification outcome still cover every team.
        if (options.firstN > 0 && static_cast<int>(section.teams.size()) > options.firstN) {
            section.teams.resize(static_cast<std::size_t>(options.firstN));
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

std::vector<RelaySection> relaySections(Competition& c, const BonusLegs& legs, const RelayOptions& options,
                                        const PointsTable* table) {
    // The sections read result and finishTime, so the refresh must come first.
    refreshResults(c, legs);
    return relaySectionsOfRefreshed(c, options, table);
}

}  // namespace kestrelon
